/*
 * GoogleTest uses these PrintTo overloads to show QString, QStringList and QByteArray values in
 * failure messages, with the text in quotes.
 */
#pragma once
// Lets GoogleTest print Qt texts readably in its failure messages.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << '}';
}

// The full size is always printed, but only the first 200 bytes are shown, followed by an
// ellipsis.
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.size() << " bytes \"" << bytes.left(200).toStdString() << (bytes.size() > 200 ? "...\"" : "\"");
}
