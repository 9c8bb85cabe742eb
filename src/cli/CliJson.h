#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The JSON text that --json prints, put together by hand: a number is written with the very
// digits the window shows ("744.00" stays 744.00), which no JSON library keeps.
namespace zerith::CliJson {

QString string(const QString &text);
// Whether the text the window shows (blanks either side dropped) is a JSON number.
bool isNumber(const QString &shown);
QString integer(qint64 value);
QString boolean(bool value);
inline const QString Null = QStringLiteral("null");

// An object of (name, JSON text) members in the order given, and an array of JSON texts:
// one member or item a line, indented by two blanks at each level.
using Members = QList<std::pair<QString, QString>>;

// A number member as the window shows the number: `name` with its very digits. A text that is
// no number, such as "Overflow", "Inf" or an empty field, gives `name` null and a second
// member, `name` + "Reason", with that text ("empty" for an empty field), so that the number
// field always holds a number or null.
Members number(const QString &name, const QString &shown);
QString object(const Members &members);
QString array(const QStringList &items);

} // namespace zerith::CliJson
