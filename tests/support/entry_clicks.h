#pragma once
// Clicks into an entry where a person clicks one: at its left edge (before the text), in its
// middle and at its right edge (after the text). For window tests that link Qt Widgets and Qt
// Test: a test's _data function adds the places as rows, the test clicks at its row's place.

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace test_support {

enum ClickPlace { LeftEdge, Middle, RightEdge };

// Adds the column "place" and one row per place.
inline void addClickPlaces()
{
    QTest::addColumn<int>("place");
    QTest::newRow("left edge") << int(LeftEdge);
    QTest::newRow("middle") << int(Middle);
    QTest::newRow("right edge") << int(RightEdge);
}

inline QPoint clickPoint(const QWidget* entry, int place)
{
    const int y = entry->height() / 2;
    switch (place) {
    case LeftEdge: return {3, y};
    case RightEdge: return {entry->width() - 3, y};
    default: return {entry->width() / 2, y};
    }
}

// A click with the mouse, then what it posted run (the entry handles the release first).
inline void clickInto(QWidget* entry, int place)
{
    QTest::mouseClick(entry, Qt::LeftButton, {}, clickPoint(entry, place));
    QCoreApplication::processEvents();
}

// A click at a point of the screen as the window system hands it over: while a popup (a list
// of earlier texts) shows, the press goes to the popup, to the part of it under the pointer
// when the pointer is over it; the release goes where the popup, or the pointer, then is.
inline void clickOnScreen(QPoint global)
{
    QWidget* target = QApplication::widgetAt(global);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        const QPoint local = popup->mapFromGlobal(global);
        QWidget* inside = popup->rect().contains(local) ? popup->childAt(local) : nullptr;
        target = inside ? inside : popup;
    }
    if (!target)
        return;
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
    QCoreApplication::processEvents();
    QPointer<QWidget> release = QApplication::activePopupWidget();
    if (!release || !release->isVisible())
        release = QApplication::widgetAt(global);
    if (release) {
        const QPoint local = release->mapFromGlobal(global);
        if (QWidget* inside = release->childAt(local))
            release = inside;
        QTest::mouseRelease(release, Qt::LeftButton, {}, release->mapFromGlobal(global));
    }
    QCoreApplication::processEvents();
}

} // namespace test_support
