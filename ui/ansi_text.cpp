#include "ui/ansi_text.h"

#include "core/text_rules.h"
#include "platform/code_page.h"

namespace tavlo {

QString ToQString(const std::string& ansi) {
    const std::string utf8 = AnsiToUtf8(ansi);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString ToTextBox(const std::string& ansi) {
    std::string text = Replace(ansi, "\r\n", "\n");
    text = Replace(text, "\r", "\n");
    return ToQString(text);
}

std::string FromTextBox(const QString& text) {
    QString plain = text;
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Replace(FromQString(plain), "\n", "\r\n");
}

}  // namespace tavlo
