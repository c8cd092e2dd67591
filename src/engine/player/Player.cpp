/*
 * Plays one file at a time through a PlaybackSession, driven from the dispatcher's thread, and
 * reports to a PlayerEvents object. The events pointer, a back pointer to the player and a
 * generation counter live in a shared Channel. Tasks posted to the dispatcher keep that Channel
 * alive, so they can still run after the player is gone. Each session's callbacks carry the
 * generation they were made for, and every stop or open bumps it, so queued events of an older
 * file are dropped. The media libraries must be loaded before Open succeeds.
 */
#include "engine/Player.h"

#include "engine/base/QuotedPath.h"
#include "engine/player/AvLibrary.h"
#include "engine/player/PlaybackSession.h"

namespace engine {

// Any value not listed yields an empty string.
const char* stateName(PlayerState state)
{
    switch (state) {
    case PlayerState::Play: return "Play";
    case PlayerState::Pause: return "Pause";
    case PlayerState::Resume: return "Resume";
    case PlayerState::Step: return "Step";
    case PlayerState::Stop: return "Stop";
    case PlayerState::End: return "End";
    }
    return "";
}

Player::Player(Dispatcher& dispatcher) : dispatcher_(dispatcher)
{
    // Session failures reach the player through this pointer, and it is cleared in the destructor
    // so that later queued tasks find nothing to call.
    channel_->player = this;
}

Player::~Player()
{
    // The channel is cleared before the sessions go, so tasks still queued on the dispatcher do
    // nothing once the player is destroyed.
    channel_->events = nullptr;
    channel_->player = nullptr;
    if (session_)
        session_->requestStop();
    session_.reset();
    retiring_.reset();
}

void Player::SetEvents(PlayerEvents* events)
{
    channel_->events = events;
}

bool Player::AVLibLoaded() const
{
    return avLibrariesLoaded();
}

bool Player::LoadAVLib(const std::string& folder)
{
    Result<void> loaded = loadAvLibraries(folder);
    if (!loaded)
        lastError_ = loaded.error();
    return loaded.ok();
}

// The new file is opened before the current one is stopped, so a file that fails to open leaves
// the current playback running and only sets lastError_.
bool Player::Open(const std::string& file, VideoSink* screen, bool paused)
{
    if (!avLibrariesLoaded()) {
        lastError_ = "Cannot open " + quotedPath(file) + ": the media libraries are not loaded";
        return false;
    }
    Result<std::unique_ptr<PlaybackSession>> opened = PlaybackSession::open(file);
    if (!opened) {
        lastError_ = opened.error();
        return false;
    }
    std::unique_ptr<PlaybackSession> session = std::move(*opened);
    // Waits for the old session's threads and reports Stop synchronously, so the screen is cleared
    // before the new file's fileOpened arrives.
    stopSession(true, true);

    session_ = std::move(session);
    screen_ = screen;
    started_ = !paused;
    fileInfoText_ = session_->infoText();
    // Callbacks made below carry this value; the re-entrancy check after the handler compares
    // against it.
    int generation = ++channel_->generation;

    const MediaFacts& facts = session_->facts();
    int screenWidth = facts.width;
    int screenHeight = facts.height;
    // The handler runs before start(), which receives screenWidth and screenHeight as they stand
    // after the handler returns.
    dispatcher_.runSync([&] {
        if (channel_->events)
            channel_->events->fileOpened(facts.durationUs, facts.width, facts.height, screenWidth, screenHeight);
    });
    // The handler may have called back into the player (Stop, another Open).
    if (!session_ || channel_->generation != generation)
        return true;
    // The session gets a pointer to the player's mute_ field rather than a copy of it.
    session_->start(screen, {screenWidth, screenHeight}, paused, &mute_, callbacksFor(generation));
    if (!paused)
        raiseState(PlayerState::Play);
    return true;
}

// Each callback runs on a session thread and only posts to the dispatcher; the generation test is
// made when the task runs, not when it is posted. Log lines skip that test, so lines from a
// stopped session are still delivered. A failure goes to the player, not straight to the events.
SessionCallbacks Player::callbacksFor(int generation)
{
    SessionCallbacks callbacks;
    std::shared_ptr<Channel> channel = channel_;
    Dispatcher* dispatcher = &dispatcher_;
    callbacks.position = [channel, dispatcher, generation](int64_t timeUs) {
        dispatcher->post([channel, generation, timeUs] {
            if (channel->events && channel->generation == generation)
                channel->events->position(timeUs);
        });
    };
    callbacks.ended = [channel, dispatcher, generation] {
        dispatcher->post([channel, generation] {
            if (channel->events && channel->generation == generation)
                channel->events->stateChanged(PlayerState::End);
        });
    };
    callbacks.failed = [channel, dispatcher, generation](const std::string& message) {
        dispatcher->post([channel, generation, message] {
            if (channel->player && channel->generation == generation)
                channel->player->sessionFailed(message);
        });
    };
    callbacks.log = [channel, dispatcher](const std::string& line) {
        dispatcher->post([channel, line] {
            if (channel->events)
                channel->events->log(line);
        });
    };
    return callbacks;
}

// Posted rather than run at once, so the state change reaches the handler after Pause, Resume or
// Step has returned.
void Player::raiseState(PlayerState state)
{
    std::shared_ptr<Channel> channel = channel_;
    dispatcher_.post([channel, state] {
        if (channel->events)
            channel->events->stateChanged(state);
    });
}

// Runs on the dispatcher's thread; the message is logged directly, then the session is stopped
// with waiting, and Stop is reported.
void Player::sessionFailed(const std::string& message)
{
    lastError_ = message;
    if (channel_->events)
        channel_->events->log(message);
    stopSession(true, true);
}

void Player::Pause()
{
    // Without a session, or when already paused, nothing happens and no Pause event is raised.
    if (!session_ || session_->paused())
        return;
    session_->setPaused(true);
    raiseState(PlayerState::Pause);
}

void Player::Resume()
{
    if (!session_ || !session_->paused())
        return;
    session_->setPaused(false);
    // A file opened paused reports Play on its first resume and Resume afterwards:
    // Open(paused=true) leaves started_ false, so Resume raises Play; a later Pause then Resume
    // raises Resume.
    raiseState(started_ ? PlayerState::Resume : PlayerState::Play);
    started_ = true;
}

void Player::Step()
{
    // Stepping is allowed only while paused.
    if (!session_ || !session_->paused())
        return;
    session_->step();
    raiseState(PlayerState::Step);
}

void Player::Stop(bool wait)
{
    stopSession(wait, true);
}

void Player::stopSession(bool wait, bool report)
{
    // A session kept by an earlier non-waiting stop is released here, so at most one retiring
    // session exists at a time.
    retiring_.reset();
    if (!session_)
        return;
    // Events of this file still queued are dropped from here on.
    ++channel_->generation;
    std::unique_ptr<PlaybackSession> session = std::move(session_);
    session->requestStop();
    if (wait) {
        PlaybackSession* stopping = session.get();
        // The dispatcher keeps running queued tasks while the session's threads finish, so
        // callbacks they post cannot stall the wait before join.
        dispatcher_.waitPumping([stopping] { return stopping->threadsFinished(); });
        session->join();
    } else {
        // Without waiting, the stopped session is kept until the next stop, open or destruction.
        retiring_ = std::move(session);
    }
    started_ = false;
    fileInfoText_.clear();
    if (report) {
        // Delivered at once: the screen is cleared before anything else
        // can be drawn into it.
        std::shared_ptr<Channel> channel = channel_;
        dispatcher_.runSync([channel] {
            if (channel->events)
                channel->events->stateChanged(PlayerState::Stop);
        });
    }
}

void Player::Seek(int64_t timeUs, int flags, bool wait)
{
    if (!session_)
        return;
    session_->seek(timeUs, flags);
    if (wait) {
        PlaybackSession* session = session_.get();
        int generation = channel_->generation;
        // Besides the seek settling, the wait also ends if a task run meanwhile stopped or
        // replaced the session.
        dispatcher_.waitPumping([this, session, generation] {
            return session_.get() != session || channel_->generation != generation || session->seekSettled();
        });
    }
}

VideoImage Player::CurrentFrame() const
{
    // Without a session this returns an empty image.
    return session_ ? session_->currentFrame() : VideoImage{};
}

void Player::UpdateScreenPosition()
{
    if (session_)
        session_->representLast();
}

bool Player::Paused() const
{
    // With no session open, the player counts as paused.
    return !session_ || session_->paused();
}

PlaybackStats Player::Stats() const
{
    return session_ ? session_->stats() : PlaybackStats{};
}

}  // namespace engine
