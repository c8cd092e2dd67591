#!/bin/sh
# Code outside the engine includes only the engine's public headers, those
# directly in src/engine/; its sub-folders are the engine's own. The worker
# program (src/worker), the engine's own process, may reach in.
# Usage: private-headers.sh SOURCE_ROOT
cd "$1" || exit 2
found=$(grep -rnE --include='*.h' --include='*.cpp' '#include *[<"]engine/[^">/]+/' src \
        | grep -v -e '^src/engine/' -e '^src/worker/')
[ -z "$found" ] && exit 0
echo "These include headers private to the engine; include the public ones in src/engine/ instead:"
echo "$found"
exit 1
