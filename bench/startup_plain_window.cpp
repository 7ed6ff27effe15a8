// The start-up benchmark's yardstick: the program's main window made of plain
// Qt widgets, with nothing of the program in it. The same size, the same
// controls in the same places, the same fonts and the same content as the
// program's window shows once it has started (the library list with every
// section, the first one selected and its text in the text box, the path of
// dll.xml); it ends once the window has been painted. Its arguments are the
// path to show and the number of sections.
//
// The places are the program's window layout (twips) written out here, so
// that this program depends on nothing of Tavlo's.

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "bench/first_paint.h"
#include "bench/sample_sections.h"
#include "tavlo/version_numbers.h"

namespace {

constexpr int kTwipsPerPixel = 15;

QRect Place(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QFont FamilyOr(const QString& family, QFont fallback) {
    if (QFontDatabase::hasFamily(family)) {
        QFont font(family);
        font.setStyleHint(fallback.styleHint());
        return font;
    }
    return fallback;
}

QFont CaptionFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(8.0);
    return font;
}

QFont TextFont() {
    QFont font = FamilyOr(QStringLiteral("Courier New"),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}

QFont ArrowFont() {
    QFont sans = QApplication::font();
    sans.setStyleHint(QFont::SansSerif);
    QFont font = FamilyOr(QStringLiteral("Arial"), sans);
    font.setPointSizeF(12.0);
    font.setBold(true);
    return font;
}

// A picture of size x size pixels in two colours: the window's icon and the
// marker beside the active list.
QPixmap Picture(int size, QColor colour) {
    QPixmap picture(size, size);
    picture.fill(colour);
    return picture;
}

class PlainWindow : public QWidget {
    // The captions' font: 8 pt, or smaller where the platform's font is wider
    // than the window was laid out for, until every caption fits.
    void FitCaptions(const QCheckBox& check, std::initializer_list<const QLabel*> labels) {
        QFont font = CaptionFont();
        for (double size = font.pointSizeF(); size >= 6.0; size -= 0.25) {
            font.setPointSizeF(size);
            const QFontMetrics metrics(font);
            bool fits = metrics.horizontalAdvance(check.text()) + 20 <= check.width();
            for (const auto* button : findChildren<QPushButton*>()) {
                fits = fits && (button->text().size() == 1 ||
                                metrics.horizontalAdvance(button->text()) + 8 <= button->width());
            }
            for (const QLabel* label : labels) {
                fits = fits && metrics.horizontalAdvance(label->text()) <= label->width() &&
                       metrics.height() <= label->height();
            }
            if (fits) {
                break;
            }
        }
        setFont(font);
    }

public:
    PlainWindow(const QString& path, int sections) {
        setWindowTitle(QStringLiteral("Tavlo Version " TAVLO_VERSION_TEXT));
        setWindowIcon(QIcon(Picture(32, Qt::red)));
        setFont(CaptionFont());
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(9480 / kTwipsPerPixel, 9015 / kTwipsPerPixel);

        auto* pathLabel = new QLabel(path, this);
        pathLabel->setGeometry(Place(960, 120, 8415, 315));
        pathLabel->setTextFormat(Qt::PlainText);
        pathLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
        pathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

        auto* text = new QPlainTextEdit(this);
        text->setGeometry(Place(90, 585, 9285, 2010));
        text->setFont(TextFont());
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setTabStopDistance(8 * text->fontMetrics().horizontalAdvance(QLatin1Char(' ')));

        const QPixmap marker = Picture(30, Qt::black);
        for (const QRect& place : {Place(1635, 2640, 480, 480), Place(5610, 2655, 480, 480)}) {
            auto* image = new QLabel(this);
            image->setGeometry(place);
            image->setFrameStyle(QFrame::Box | QFrame::Plain);
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            image->setPixmap(marker);
            image->setVisible(place.x() < 200);
        }

        auto* library = new QListWidget(this);
        library->setGeometry(Place(90, 3165, 3555, 4935));
        auto* build = new QListWidget(this);
        build->setGeometry(Place(4065, 3165, 3570, 4935));

        auto* frame = new QGroupBox(QStringLiteral("Arrange"), this);
        frame->setGeometry(Place(7770, 3090, 1605, 1290));
        auto* check = new QCheckBox(QStringLiteral("List Extracted"), this);
        check->setGeometry(Place(7800, 5520, 1605, 270));

        struct Button {
            const char* caption;
            QRect place;
            QWidget* parent;
        };
        const Button buttons[] = {
            {"Browse", Place(75, 105, 855, 330), this},
            {"Save Section", Place(7965, 2625, 1410, 330), this},
            {">", Place(3705, 4665, 300, 300), this},
            {"<", Place(3705, 5130, 300, 300), this},
            {"Move Up", Place(195, 315, 1200, 315), frame},
            {"Move Down", Place(195, 735, 1200, 315), frame},
            {"Registry Check", Place(7770, 4590, 1605, 360), this},
            {"Extract Sections", Place(7770, 5130, 1605, 360), this},
            {"Preview/Save", Place(7785, 6045, 1605, 345), this},
            {"Save Configuration", Place(7785, 6390, 1605, 345), this},
            {"Load Configuration", Place(7785, 6735, 1605, 330), this},
            {"Open XML Folder", Place(7785, 7065, 1605, 345), this},
            {"Open DLL.XML", Place(7785, 7410, 1605, 345), this},
            {"Check DLL.XML", Place(7785, 7755, 1605, 345), this},
            {"Exit", Place(7785, 8100, 1605, 345), this},
            {"Checkpoint", Place(5160, 8535, 1200, 345), this},
            {"What Changed...", Place(6435, 8535, 1335, 345), this},
        };
        for (const Button& b : buttons) {
            const QString caption = QString::fromLatin1(b.caption);
            auto* button = new QPushButton(caption, b.parent);
            button->setGeometry(b.place);
            button->setAutoDefault(false);
            if (caption.size() == 1) {
                button->setFont(ArrowFont());
            }
            // Preview/Save and Save Configuration wait for a build list.
            button->setEnabled(caption != QStringLiteral("Preview/Save") &&
                               caption != QStringLiteral("Save Configuration"));
        }

        auto* modeLabel = new QLabel(QStringLiteral("EXTRACT Files - Save/Add as needed."), this);
        modeLabel->setGeometry(Place(90, 8100, 3540, 210));
        auto* buildLabel = new QLabel(QStringLiteral("Build DLL.XML from the list above."), this);
        buildLabel->setGeometry(Place(4065, 8100, 3540, 210));
        for (QLabel* label : {modeLabel, buildLabel}) {
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
        FitCaptions(*check, {modeLabel, buildLabel});
        modeLabel->setText(QStringLiteral("SECTION Files - Add to the right."));

        library->setFocus();
        for (int number = 1; number <= sections; ++number) {
            char name[32];
            std::snprintf(name, sizeof name, "Section %03d", number);
            library->addItem(QString::fromLatin1(name));
        }
        if (sections > 0) {
            library->setCurrentRow(0);
            QString first = QString::fromLatin1(tavlo::bench::SampleSectionText(1, 2048));
            text->setPlainText(first.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavlo::bench::StartWatchdog();
    PlainWindow window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(),
                       argc > 2 ? std::atoi(argv[2]) : 0);
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           QGuiApplication::primaryScreen()->availableGeometry()));
    window.show();
    return tavlo::bench::ExecUntilFirstPaint();
}
