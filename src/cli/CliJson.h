#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The JSON text that --json prints, put together by hand: a number is written with the very
// digits the window shows ("744.00" stays 744.00), which no JSON library keeps.
namespace zerith::CliJson {

QString string(const QString &text);
// A number as the window shows it (blanks either side dropped). A text that is no JSON number,
// such as "Overflow" or an empty field, is written as a string rather than made up.
QString number(const QString &shown);
QString integer(qint64 value);
QString boolean(bool value);
inline const QString Null = QStringLiteral("null");

// An object of (name, JSON text) members in the order given, and an array of JSON texts:
// one member or item a line, indented by two blanks at each level.
using Members = QList<std::pair<QString, QString>>;
QString object(const Members &members);
QString array(const QStringList &items);

} // namespace zerith::CliJson
