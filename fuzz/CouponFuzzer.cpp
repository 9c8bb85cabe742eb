// The coupon worksheet's settings file, then every field typed and left with its check, unit
// switches, and the calculation.

#include "coupon/CouponWorksheet.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zerith;

// Drives the coupon worksheet from one input split at NUL bytes. The first text becomes a settings
// file, loaded after start-up, and the second picks a coupon type. The rest are typed into the
// fields in order, each checked as it is left. The first text's length also sets the four unit
// switches before the calculation, and the heading and record lines are built only when the
// calculation succeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the one directory outlives every run, and each run rewrites the same Settings.ini
    // in it.
    static QTemporaryDir dir;
    const QStringList parts = fuzz::texts(data, size);

    fuzz::SilentMessages messages;
    fuzz::FixedClock clock;
    CouponWorksheet sheet(messages, clock);
    sheet.startUp();
    const QString settings = dir.filePath(QStringLiteral("Settings.ini"));
    {
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(parts[0].toLatin1());
    }
    sheet.loadSettings(settings);

    // The rest: a coupon type, a shape, then the fields in order.
    sheet.chooseCouponType(parts.value(1));
    // The third text's length, taken modulo the catalogue's size, picks the shape.
    sheet.chooseShape(CouponCatalogue::Shapes[size_t(parts.value(2).size()) % CouponCatalogue::Shapes.size()]);
    for (int i = 3; i < parts.size() && i - 3 < int(CouponField::Count); ++i) {
        const auto field = CouponField(i - 3);
        if (field == CouponField::CouponType || field == CouponField::Shape)
            continue;
        sheet.setText(field, parts[i]);
        sheet.checkField(field);
    }
    const int switches = parts.size() > 0 ? parts[0].size() : 0;
    // Each bit of the first text's length picks one unit, 1 for English; a length of 5 (binary
    // 101) gives English dimensions and metal loss, and Metric weight and density.
    const auto unit = [switches](int bit) { return (switches >> bit) & 1 ? UnitSystem::English : UnitSystem::Metric; };
    sheet.chooseDimensionUnit(unit(0));
    sheet.chooseWeightUnit(unit(1));
    sheet.chooseMetalLossUnit(unit(2));
    sheet.chooseDensityUnit(unit(3));
    if (sheet.calculate()) {
        (void)sheet.headingLine();
        (void)sheet.recordLine();
    }
    return 0;
}
