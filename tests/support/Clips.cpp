/*
 * Defines the shared test clips as ClipSpec values built with designated initializers: a file
 * name, a length in seconds, an optional frame size and the extra encoder arguments.
 */
#include "support/Clips.h"

namespace testsupport {

ClipSpec oneSecondClip()
{
    // No width or height is given here, so ClipSpec's own defaults apply.
    return {.name = "job-flow-1s-mpeg4.avi", .seconds = 1, .extraArgs = "-c:v mpeg4 -c:a mp3"};
}

ClipSpec eightSecondClip()
{
    return {.name = "convert-run.avi", .seconds = 8, .width = 640, .height = 480, .extraArgs = "-c:v mpeg4 -q:v 5 -c:a mp3"};
}

ClipSpec twentySecondClip()
{
    return {.name = "convert-run-long.avi",
            .seconds = 20,
            .width = 1280,
            .height = 720,
            .extraArgs = "-c:v mpeg4 -q:v 5 -c:a mp3"};
}

}  // namespace testsupport
