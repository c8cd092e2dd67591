#pragma once
// The program's icon, in every size the resources hold, for its windows.
// The same pictures are installed into the desktop's icon theme.

#include <QIcon>

namespace app {

QIcon applicationIcon();

}  // namespace app
