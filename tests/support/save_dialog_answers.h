#pragma once
// A person answering the save dialog of a PDF, HTML or text file.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace test_support {

// Answers the save dialog with `path` (named first, saved at the next look, as a person
// types the name and then presses Save) and the message that follows with OK; `seen` holds the
// dialog's title and the message's text.
class SaveDialogAnswers {
public:
    explicit SaveDialogAnswers(QString path) : m_path(std::move(path))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                if (m_named != files) {
                    m_named = files;
                    seen << files->windowTitle();
                    // The whole path typed into the name field, as a person may.
                    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        name->setText(m_path);
                    else
                        files->selectFile(m_path);
                } else {
                    static_cast<QDialog*>(files)->accept();   // as the Save button
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen << box->text();
                box->accept();
            }
        });
        m_timer.start(50);
    }
    void stop() { m_timer.stop(); }
    QStringList seen;

private:
    QString m_path;
    QTimer m_timer;
    QPointer<QFileDialog> m_named;
};

} // namespace test_support
