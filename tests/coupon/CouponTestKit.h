#pragma once

#include "coupon/CouponWorksheet.h"
#include "support/FakeServices.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <ostream>

namespace zerith {

// Failure messages name units and shapes.
inline void PrintTo(UnitSystem unit, std::ostream *out)
{
    *out << (unit == UnitSystem::Metric ? "Metric" : unit == UnitSystem::English ? "English" : "NotSet");
}

inline void PrintTo(CouponShape shape, std::ostream *out)
{
    *out << CouponCatalogue::shapeText(shape).toStdString();
}

} // namespace zerith

namespace zerith::test {

// The unit of each unit group a test worksheet starts with: metric unless named.
struct CouponUnits
{
    UnitSystem density = UnitSystem::Metric;
    UnitSystem dimensions = UnitSystem::Metric;
    UnitSystem metalLoss = UnitSystem::Metric;
    UnitSystem weight = UnitSystem::Metric;
};

// A coupon worksheet on fake services, opened as the window opens it but with the units
// chosen directly (no settings file), e.g. CouponKit({.dimensions = UnitSystem::English}).
struct CouponKit
{
    explicit CouponKit(CouponUnits units = {})
    {
        clock.moment = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        sheet.startUp();
        sheet.chooseDensityUnit(units.density);
        sheet.chooseDimensionUnit(units.dimensions);
        sheet.chooseMetalLossUnit(units.metalLoss);
        sheet.chooseWeightUnit(units.weight);
    }

    // Types a text into a field and leaves it, as a user would.
    bool type(CouponField field, const QString &text)
    {
        sheet.setText(field, text);
        return sheet.checkField(field);
    }

    FakeMessageBox messages;
    FakeClock clock;
    CouponWorksheet sheet {messages, clock};
};

// The worked example: type 100 in inches, density 7.87, 10.0 g to 9.95 g over 744 hours.
inline void fillWorkedExample(CouponKit &kit)
{
    kit.sheet.chooseCouponType(QStringLiteral("100"));
    kit.type(CouponField::AlloyDensity, QStringLiteral("7.87"));
    kit.type(CouponField::InitialWeight, QStringLiteral("10.0"));
    kit.type(CouponField::FinalWeight, QStringLiteral("9.95"));
    kit.type(CouponField::InstallationDate, QStringLiteral("01/01/97"));
    kit.type(CouponField::InstallationTime, QStringLiteral("12:30"));
    kit.type(CouponField::RemovalDate, QStringLiteral("01/02/97"));
    kit.type(CouponField::RemovalTime, QStringLiteral("12:30"));
}

} // namespace zerith::test
