/*
 * Opens an SDL window sized to the incoming frames, converts each shown frame to YUV 4:2:0 with
 * swscale and streams it into a texture. All SDL and FFmpeg resources live in the Sdl struct held
 * by sdl_, so closing, resizing and failing all come down to resetting that one pointer. show()
 * throttles frames, reopens on a new frame size and polls events so the user can close the window;
 * closedByUser_ and failure_ then stop further attempts until allowAgain().
 */
#include "worker/PreviewWindow.h"

#include "worker/SdlLibrary.h"
#include "worker/TaskConfinement.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <chrono>

namespace worker {

// The closers keep the library reference because every SDL call goes through the SdlLibrary
// object.
struct PreviewWindow::Sdl {
    explicit Sdl(const SdlLibrary& library)
        : sdl(library), window(nullptr, {library}), renderer(nullptr, {library}), texture(nullptr, {library})
    {
    }

    struct WindowCloser {
        const SdlLibrary& sdl;
        void operator()(SDL_Window* w) const { sdl.DestroyWindow(w); }
    };
    struct RendererCloser {
        const SdlLibrary& sdl;
        void operator()(SDL_Renderer* r) const { sdl.DestroyRenderer(r); }
    };
    struct TextureCloser {
        const SdlLibrary& sdl;
        void operator()(SDL_Texture* t) const { sdl.DestroyTexture(t); }
    };
    struct ScalerCloser {
        void operator()(SwsContext* s) const { sws_freeContext(s); }
    };
    struct FrameCloser {
        void operator()(AVFrame* f) const { av_frame_free(&f); }
    };

    // The resets must be explicit because the body runs before the members are destroyed; without
    // them QuitSubSystem would run while the window still existed.
    ~Sdl()
    {
        // Texture and renderer go before the window, then the video subsystem.
        texture.reset();
        renderer.reset();
        window.reset();
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
    }

    const SdlLibrary& sdl;
    std::unique_ptr<SDL_Window, WindowCloser> window;
    std::unique_ptr<SDL_Renderer, RendererCloser> renderer;
    std::unique_ptr<SDL_Texture, TextureCloser> texture;
    std::unique_ptr<SwsContext, ScalerCloser> scaler;
    std::unique_ptr<AVFrame, FrameCloser> picture;  // the frame as YUV 4:2:0
    int width = 0;
    int height = 0;
    std::chrono::steady_clock::time_point lastShown;
};

PreviewWindow::PreviewWindow(std::string title) : title_(std::move(title)) {}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::close()
{
    sdl_.reset();
}

engine::Result<void> PreviewWindow::open(int width, int height)
{
    // A confined worker cannot reach the display; SDL would try anyway.
    if (confined())
        return engine::Failure{"Cannot show the preview: the worker is confined to its files, away from the display "
                               "(a preview switched on before the conversion starts is shown)"};
    const engine::Result<const SdlLibrary*> loaded = sdlLibrary();
    if (!loaded)
        return engine::Failure{"Cannot show the preview: " + loaded.error()};
    const SdlLibrary* library = *loaded;
    if (library->InitSubSystem(SDL_INIT_VIDEO) != 0)
        return engine::Failure{std::string("Cannot show the preview: ") + library->GetError()};
    // Each failure return below destroys this Sdl, which frees whatever was created and quits the
    // video subsystem initialised just above.
    auto sdl = std::make_unique<Sdl>(*library);
    sdl->window.reset(library->CreateWindow(title_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                            SDL_WINDOW_RESIZABLE));
    // Each step runs only if the one before succeeded, so the single check below catches a failure
    // of any of them.
    if (sdl->window)
        sdl->renderer.reset(library->CreateRenderer(sdl->window.get(), -1, 0));
    if (sdl->renderer)
        sdl->texture.reset(
            library->CreateTexture(sdl->renderer.get(), SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, width, height));
    sdl->picture.reset(av_frame_alloc());
    if (!sdl->texture || !sdl->picture)
        return engine::Failure{std::string("Cannot show the preview: ") + library->GetError()};
    // The picture has the window's size; show() reopens on any other frame size, so the scaler
    // only converts and never resizes.
    sdl->picture->format = AV_PIX_FMT_YUV420P;
    sdl->picture->width = width;
    sdl->picture->height = height;
    if (av_frame_get_buffer(sdl->picture.get(), 0) < 0)
        return engine::Failure{"Cannot show the preview: out of memory"};
    sdl->width = width;
    sdl->height = height;
    // sdl_ is set only on full success, so isOpen() never sees a half-built window.
    sdl_ = std::move(sdl);
    return {};
}

engine::Result<void> PreviewWindow::show(const AVFrame& frame)
{
    // A failure is kept: each later frame returns the same reason without retrying the open until
    // allowAgain().
    if (!failure_.empty())
        return engine::Failure{failure_};
    if (closedByUser_ || frame.width <= 0 || frame.height <= 0)
        return {};
    auto now = std::chrono::steady_clock::now();
    // 40 ms between frames gives at most 25 per second; a skipped frame still returns success.
    if (sdl_ && now - sdl_->lastShown < std::chrono::milliseconds(40))
        return {};
    // A new size drops the whole window and opens one matching the frame, e.g. 1280x720 after
    // 640x480.
    if (sdl_ && (sdl_->width != frame.width || sdl_->height != frame.height))
        sdl_.reset();
    if (!sdl_) {
        if (engine::Result<void> opened = open(frame.width, frame.height); !opened) {
            failure_ = opened.error();
            return opened;
        }
    }
    sdl_->lastShown = now;

    // release hands the old context to sws_getCachedContext, which reuses it when the parameters
    // match or frees it and returns a new one, so the unique_ptr never frees it twice.
    sdl_->scaler.reset(sws_getCachedContext(sdl_->scaler.release(), frame.width, frame.height,
                                            static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                            AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sdl_->scaler)
        return {};  // a pixel format the scaler cannot read: nothing to show
    AVFrame& picture = *sdl_->picture;
    // Makes sure the picture's buffers are not shared before sws_scale writes into them.
    if (av_frame_make_writable(&picture) < 0)
        return {};
    sws_scale(sdl_->scaler.get(), frame.data, frame.linesize, 0, frame.height, picture.data, picture.linesize);
    const SdlLibrary& sdl = sdl_->sdl;
    // The three planes of the 4:2:0 picture go to the IYUV texture, each with its own stride.
    sdl.UpdateYUVTexture(sdl_->texture.get(), nullptr, picture.data[0], picture.linesize[0], picture.data[1],
                         picture.linesize[1], picture.data[2], picture.linesize[2]);
    sdl.RenderClear(sdl_->renderer.get());
    sdl.RenderCopy(sdl_->renderer.get(), sdl_->texture.get(), nullptr, nullptr);
    sdl.RenderPresent(sdl_->renderer.get());

    SDL_Event event;
    // Pending events are read after each presented frame; a close request destroys the window, and
    // closedByUser_ makes show() return early from then on.
    while (sdl.PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            closedByUser_ = true;
            sdl_.reset();
            break;
        }
    }
    return {};
}

}  // namespace worker
