#!/usr/bin/env bash
# Makes the rich-text fixtures of the help tests from their sources, with the converters
# real documents come from: LibreOffice Writer (from HTML) and pandoc (from Markdown). The
# results are committed; the build and the tests never need the converters. Needs the
# Debian packages libreoffice-writer-nogui and pandoc.
set -euo pipefail
cd "$(dirname "$0")/../tests/help/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

HOME="$work/home" soffice --headless --norestore --infilter="HTML (StarWriter)" \
    --convert-to "rtf:Rich Text Format" --outdir "$work" libreoffice-sample.html >/dev/null
cp "$work/libreoffice-sample.rtf" libreoffice-sample.rtf

pandoc -s -t rtf pandoc-sample.md -o pandoc-sample.rtf
