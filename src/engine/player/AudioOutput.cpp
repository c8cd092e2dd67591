/*
 * Drives one SDL audio device opened with no callback, so samples go in through SDL_QueueAudio.
 * Every call on the device is skipped while none is open. open records the rate, channel count and
 * buffer size SDL actually granted, and pendingUs turns the queued byte count into time with them.
 */
#include "engine/player/AudioOutput.h"

#include <SDL.h>

namespace engine {

AudioOutput::~AudioOutput()
{
    if (device_)
        SDL_CloseAudioDevice(device_);
}

Result<void> AudioOutput::open(int sampleRate, int channels)
{
    // The audio subsystem is started only if it is not already running.
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Failure{std::string("SDL audio could not start: ") + SDL_GetError()};
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queueing mode
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_)
        return Failure{std::string("no audio device could be opened: ") + SDL_GetError()};
    sampleRate_ = obtained.freq;
    channels_ = obtained.channels;
    deviceBufferSamples_ = obtained.samples;
    return {};
}

void AudioOutput::queue(const uint8_t* data, int bytes)
{
    if (device_ && bytes > 0)
        SDL_QueueAudio(device_, data, static_cast<Uint32>(bytes));
}

void AudioOutput::clear()
{
    if (device_)
        SDL_ClearQueuedAudio(device_);
}

void AudioOutput::setPaused(bool paused)
{
    if (device_)
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

int64_t AudioOutput::pendingUs() const
{
    if (!device_ || sampleRate_ <= 0)
        return 0;
    int64_t bytesPerSecond = int64_t(sampleRate_) * channels_ * 2;
    int64_t queued = SDL_GetQueuedAudioSize(device_);
    // Two bytes per sample for the 16-bit format: at 48000 Hz stereo, 19200 queued bytes are
    // 100000 µs and the 1024-sample device buffer adds 21333, giving 121333.
    return queued * 1000000 / bytesPerSecond + int64_t(deviceBufferSamples_) * 1000000 / sampleRate_;
}

bool AudioOutput::drained() const
{
    return !device_ || SDL_GetQueuedAudioSize(device_) == 0;
}

}  // namespace engine
