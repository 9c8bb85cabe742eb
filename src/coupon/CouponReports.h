#pragma once

#include <QString>
#include <QStringList>

namespace zerith {

class CouponWorksheet;

// The file name Save to Text File proposes: "Coupon.txt" without a sequence number,
// otherwise "Coupon <number>.txt".
QString proposedTextFileName(const CouponWorksheet &sheet);

// The worksheet as a text file: captions and unit labels as on screen, numbers as their
// shortest texts. `today` is the date line.
QStringList couponTextFileLines(const CouponWorksheet &sheet, const QString &today);

// The worksheet as a printout (in Courier 12): fixed labels by shape and units, every number
// with its pattern.
QStringList couponPrintLines(const CouponWorksheet &sheet);

} // namespace zerith
