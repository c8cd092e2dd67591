#pragma once
// The clips several tests share, each defined once here. A test that needs
// a clip of its own defines it beside itself under a name no other test
// uses; makeClip keeps clips apart by their whole definition anyway (see
// MediaFixture.h), so one name made two ways is two clips.

#include "support/MediaFixture.h"

namespace testsupport {

// One second, 320x240, MPEG-4 video with MP3 sound in AVI.
ClipSpec oneSecondClip();
// Eight seconds, 640x480, the same codecs: still converting when a test
// acts during a batch.
ClipSpec eightSecondClip();
// Twenty seconds, 1280x720, the same codecs: a batch that runs long enough
// to be paused, stopped or closed on.
ClipSpec twentySecondClip();

}  // namespace testsupport
