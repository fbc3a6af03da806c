#pragma once
// The moving attention line of the receipt-number window: the text appears letter by letter
// from the left, stays while the end runs on through the blank width, then slides left one
// character a step until its last character is gone, and starts again.

#include <QString>

namespace printing {

class Ticker {
public:
    explicit Ticker(QString text = QStringLiteral("ATENÇÃO !!!"), int width = 33);

    // One step; returns the part shown now.
    QString step();
    QString shown() const;
    // The visible width in characters; a width of the field in dialog units / 5.
    void setWidth(int width);
    int width() const { return m_width; }
    int start() const { return m_start; }
    int end() const { return m_end; }

private:
    QString m_text;
    int m_width;
    int m_start = 1;
    int m_end = 1;
};

} // namespace printing
