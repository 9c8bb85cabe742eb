#!/usr/bin/env bash
# Makes the help document resources/help.rtf from its source resources/help/help.md with
# pandoc (Debian package pandoc). The result is committed, so building Zerith needs no
# converter. When zerith-cli is built, the script then checks that every topic is found.
set -euo pipefail
cd "$(dirname "$0")/.."
# Body text in 10 points (headings set their own sizes).
pandoc --from markdown --to rtf --standalone --lua-filter resources/help/topics.lua \
    --variable header-includes='\fs20' resources/help/help.md --output resources/help.rtf
if [ -x build/bin/zerith-cli ]; then
    if build/bin/zerith-cli help --file resources/help.rtf | grep -v $'\tok$'; then
        echo "make_help.sh: the topics above are not found in resources/help.rtf" >&2
        exit 1
    fi
fi
