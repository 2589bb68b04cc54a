/*
 * Draws the program's small icons in code rather than loading files, each a 16×16 pixmap on a
 * transparent background. Picture owns the pixmap and painter, and each shape helper hands it a
 * lambda that draws the shape. Two functions assemble the helpers' icons into ordered lists, one
 * for a tree and one for a tool bar. The lists' order is what callers rely on, since they pick
 * images by position.
 */
#include "ui/AppIcons.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {

// All drawing coordinates below assume a 0..15 square.
constexpr int kSize = 16;

// Antialiasing is off so lines fall on whole pixels. The painter is ended before the pixmap
// becomes an icon, so no painter is still drawing on it.
template <typename Draw> QIcon Picture(Draw draw) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

// A white sheet with three rule lines in the mark colour; the loop draws them at y 4, 7 and 10.
QIcon Page(QColor mark) {
    return Picture([mark](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        // With a one-pixel pen the outline covers x 3..13 and y 1..14, one pixel beyond the given
        // size.
        p.drawRect(3, 1, 10, 13);
        p.setPen(mark);
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(5, y, 11, y);
    });
}

// A filled box with short text centred in white, bold and 9 pixels high, such as a port number.
QIcon Letter(QColor fill, const QString& text) {
    return Picture([fill, text](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(fill);
        p.drawRect(0, 2, 15, 11);
        QFont font = p.font();
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 2, 16, 12), Qt::AlignCenter, text);
    });
}

// A dark body, an antenna line from its top edge to the top of the picture, and a green display.
QIcon Radio() {
    return Picture([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(4, 4, 8, 11);
        p.drawLine(10, 4, 10, 0);
        p.setBrush(QColor(140, 200, 140));
        p.drawRect(5, 6, 6, 3);
    });
}

QIcon Folder() {
    return Picture([](QPainter& p) {
        p.setPen(QColor(120, 90, 0));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
    });
}

// A bank: its kind by colour and letter, a used bank filled, an empty one
// an outline only.
QIcon Bank(QColor kind, const QString& letter, bool used) {
    return Picture([kind, letter, used](QPainter& p) {
        p.setPen(kind.darker(150));
        // A used bank is filled with white lettering; an empty one keeps a white inside with the
        // letter in the kind's colour.
        p.setBrush(used ? kind : QColor(Qt::white));
        p.drawRect(1, 1, 13, 13);
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(used ? QColor(Qt::white) : kind);
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, letter);
    });
}

// Only a 7-pixel circle in the lower-right corner is drawn; the rest stays transparent.
QIcon Mark(QColor fill) {
    return Picture([fill](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(fill);
        p.drawEllipse(QRect(8, 8, 7, 7));
    });
}

// toRadio puts the body on the right with a red arrow pointing into it; otherwise the body is on
// the left and a green arrow points away from it.
QIcon Arrow(bool toRadio) {
    return Picture([toRadio](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(toRadio ? 10 : 1, 3, 5, 10);
        p.setBrush(toRadio ? QColor(200, 60, 40) : QColor(40, 150, 60));
        const QPolygon arrow =
            toRadio ? QPolygon({{1, 6}, {6, 6}, {6, 3}, {9, 8}, {6, 13}, {6, 10}, {1, 10}})
                    : QPolygon({{15, 6}, {10, 6}, {10, 3}, {7, 8}, {10, 13}, {10, 10}, {15, 10}});
        p.drawPolygon(arrow);
    });
}

// The glyph editor's tools: a pen's nib, a rectangle of dots, four arrows.
QIcon Pen() {
    return Picture([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(230, 190, 60));
        p.drawPolygon(QPolygon({{11, 1}, {14, 4}, {5, 13}, {2, 14}, {3, 11}}));
        p.setBrush(Qt::black);
        p.drawRect(1, 14, 1, 1);
    });
}

// Top and bottom rows of 2×2 dots at x 2, 5, 8 and 11, plus side dots at y 6 and 9, form the
// outline of a rectangle.
QIcon DotRectangle() {
    return Picture([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int x = 2; x <= 13; x += 3) {
            p.drawRect(x, 3, 2, 2);
            p.drawRect(x, 12, 2, 2);
        }
        for (int y = 6; y <= 9; y += 3) {
            p.drawRect(2, y, 2, 2);
            p.drawRect(11, y, 2, 2);
        }
    });
}

QIcon Shift() {
    return Picture([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        p.drawRect(7, 3, 2, 10);
        p.drawRect(3, 7, 10, 2);
        p.drawPolygon(QPolygon({{8, 0}, {11, 3}, {5, 3}}));
        p.drawPolygon(QPolygon({{8, 15}, {11, 12}, {5, 12}}));
        p.drawPolygon(QPolygon({{0, 8}, {3, 5}, {3, 11}}));
        p.drawPolygon(QPolygon({{15, 8}, {12, 5}, {12, 11}}));
    });
}

} // namespace

// Order: 0 radio, 1 folder, 2 grey page, 3 blue page, 4..9 banks, 10 yellow mark, 11 red mark.
ImageList MakeTreeImageList() {
    ImageList list;
    list << Radio() << Folder() << Page(Qt::darkGray) << Page(Qt::darkBlue);
    // Images 4 to 9: conventional, SmarTrunk and LTR banks, each empty then used.
    const std::pair<QColor, QString> kinds[] = {{QColor(40, 90, 200), QStringLiteral("C")},
                                                {QColor(30, 140, 60), QStringLiteral("S")},
                                                {QColor(210, 110, 0), QStringLiteral("L")}};
    // Each kind adds its empty image and then its used one, so a used bank is 5 + 2 × kind; LTR
    // used is 9.
    for (const auto& [colour, letter] : kinds)
        list << Bank(colour, letter, false) << Bank(colour, letter, true);
    list << Mark(QColor(250, 200, 0)) << Mark(QColor(220, 30, 30));
    return list;
}

// Order: 0 page, 1 folder, 2 "S", 3..6 ports 1..4, 7 arrow from the radio, 8 arrow to the radio, 9
// "i", 10..12 glyph tools, 13 "A", 14 "P".
ImageList MakeToolBarImageList() {
    ImageList list;
    list << Page(Qt::white) << Folder() << Letter(QColor(40, 90, 200), QStringLiteral("S"));
    for (int port = 1; port <= 4; ++port)
        list << Letter(QColor(90, 90, 90), QString::number(port));
    list << Arrow(false) << Arrow(true) << Letter(QColor(40, 150, 60), QStringLiteral("i"));
    // Images 10 to 12 are the glyph editor's tools: its buttons act by them.
    list << Pen() << DotRectangle() << Shift();
    list << Letter(QColor(170, 40, 40), QStringLiteral("A"));
    list << Letter(QColor(120, 60, 160), QStringLiteral("P"));
    return list;
}
