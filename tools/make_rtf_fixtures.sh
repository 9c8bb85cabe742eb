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

# Tables (an empty cell, paragraphs and a list in a cell, a nested table), lists, raised and
# lowered text, capitals and a footnote, as each producer writes them: LibreOffice from HTML
# and from a word-processor document (.docx, made by pandoc), and pandoc itself.
HOME="$work/home" soffice --headless --norestore --infilter="HTML (StarWriter)" \
    --convert-to "rtf:Rich Text Format" --outdir "$work" structures.html >/dev/null
cp "$work/structures.rtf" libreoffice-structures.rtf
pandoc structures.md -o "$work/structures.docx"
mkdir -p "$work/docx"
HOME="$work/home" soffice --headless --norestore --convert-to "rtf:Rich Text Format" \
    --outdir "$work/docx" "$work/structures.docx" >/dev/null
cp "$work/docx/structures.rtf" libreoffice-docx-structures.rtf
pandoc -s -t rtf structures.md -o pandoc-structures.rtf
