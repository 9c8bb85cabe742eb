#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zerith::test {

// Pictures and documents read back as a person's tools read them: PDF through poppler-utils
// (pdftotext, pdfinfo, pdftoppm), SVG as XML.

// The text of a PDF as pdftotext -layout reads it.
QString pdfText(const QString &path);
// What pdfinfo says of it: the first page's size in points, the number of pages, the title.
QSizeF pdfPageSize(const QString &path);
int pdfPageCount(const QString &path);
QString pdfTitle(const QString &path);
// The pictures made of pixels that a PDF holds, as pdfimages -list counts them.
int pdfImageCount(const QString &path);
// Where anything is drawn on the first page: the box around every pixel that is not white,
// in points from the top left corner of the paper (to a point or two). `scratch` is a file
// name the page picture may be written to.
QRectF pdfInkBox(const QString &path, const QString &scratch);

// The words an SVG drawing shows (its <text> elements and its <title>), joined by blanks;
// empty, with `wellFormed` false, when the file is not well-formed XML with an <svg> root.
QString svgText(const QString &path, bool *wellFormed);
// How many elements named `name` (such as "image") an SVG drawing has.
int svgElementCount(const QString &path, const QString &name);

} // namespace zerith::test
