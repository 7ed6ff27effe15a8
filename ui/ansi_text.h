#pragma once

// The window shows ANSI text through the code page. Qt's text boxes hold bare
// LF line ends; text taken back from them gets CR LF again, so text whose
// lines end in CR LF comes back byte for byte when nobody edited it.

#include <QString>
#include <string>

namespace tavlo {

QString ToQString(const std::string& ansi);
std::string FromQString(const QString& text);

// For multi-line text boxes: CR LF, lone CR and lone LF all become one line
// break going in; every line break becomes CR LF coming out.
QString ToTextBox(const std::string& ansi);
std::string FromTextBox(const QString& text);

}  // namespace tavlo
