#pragma once
// The exit statuses of quorvinxvid-convert, which scripts rely on.

namespace cli {

enum ExitStatus {
    ExitOk = 0,            // the command did all it was asked
    ExitFailed = 1,        // a file failed or was stopped, or the work could not start
    ExitBadArguments = 2,  // the arguments were wrong; nothing was done
    ExitIncomplete = 3,    // no file failed, but a source ended short: its output is kept, incomplete
};

}  // namespace cli
