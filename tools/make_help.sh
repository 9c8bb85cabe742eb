#!/usr/bin/env bash
# Makes the help document resources/help.rtf from its source resources/help/help.md with
# pandoc (Debian package pandoc). The result is committed, so building Zerith needs no
# converter. When zerith-cli is built (build/bin/zerith-cli, or the one named by ZERITH_CLI),
# the script then checks that every topic is found.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${ZERITH_CLI:-build/bin/zerith-cli}
# Read without "smart" typography: quotes and apostrophes stay straight, as the program's
# messages have them. Body text in 10 points (headings set their own sizes).
pandoc --from markdown-smart --to rtf --standalone --lua-filter resources/help/topics.lua \
    --variable header-includes='\fs20' resources/help/help.md --output resources/help.rtf
if [ -x "$cli" ]; then
    if "$cli" help --file resources/help.rtf | grep -v $'\tok$'; then
        echo "make_help.sh: the topics above are not found in resources/help.rtf" >&2
        exit 1
    fi
fi
