#pragma once
// The user's guide that ships with the program (platform/ProgramData.h),
// opened in the desktop's browser by the Help menu and the About box.

namespace platform {
class Platform;
}

namespace app {

// Opens the guide; tells the user when the program's copy has none.
void openUserGuide(platform::Platform& platform);

}  // namespace app
