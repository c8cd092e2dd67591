// Writes quorvinxvid-convert's manual page (roff) on standard output; the
// build runs it.

#include "cli/CommandLine.h"

#include <iostream>

int main()
{
    std::cout << cli::manualPage();
    return std::cout.flush() ? 0 : 1;
}
