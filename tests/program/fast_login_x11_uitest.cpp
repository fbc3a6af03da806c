// The login typed by a fast typist, in the program itself on an X server with a window manager,
// the keys sent through the server at a typist's pace, or all at once as they reach a program
// that is busy: the login (whose history opens its list of earlier logins as it is typed), Tab,
// the password and Enter without a look at the screen. The list, closed by the Tab before the
// server's word of its opening has been read, never takes the focus back to the login nor a key
// of the password: the clerk is let in.
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

using x11_clerk::Clerk;

class FastLoginX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aLoginTypedFastLetsTheClerkIn_data();
    void aLoginTypedFastLetsTheClerkIn();
};

void FastLoginX11Test::aLoginTypedFastLetsTheClerkIn_data()
{
    QTest::addColumn<int>("pace");
    QTest::newRow("30 ms between keys") << 30;
    QTest::newRow("10 ms between keys") << 10;
    QTest::newRow("keys all at once") << 0;
}

void FastLoginX11Test::aLoginTypedFastLetsTheClerkIn()
{
    QFETCH(int, pace);
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QString seen;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.waitUntil(QStringLiteral("the login window"), [] {
            QLineEdit* entry = Clerk::loginEntry();
            return entry && entry->hasFocus() && entry->window()->isActiveWindow();
        }, 120000);
        clerk.input.setPace(pace);
        clerk.input.type(x11_clerk::Login);
        clerk.input.key("Tab");
        clerk.input.type(x11_clerk::Password);
        clerk.input.key("Return");
        clerk.input.setPace(0);
        // Let in, or the keys went elsewhere: the login refused (Enter tries whatever the
        // entries hold).
        clerk.waitUntil(QStringLiteral("the main frame or the login refused"),
                        [] { return Clerk::frameUp() || Clerk::question(); }, 120000);
        seen = clerk.gui([] {
            if (Clerk::frameUp())
                return QString();
            QLineEdit* entry = Clerk::loginEntry();
            return QStringLiteral("not let in; the login shows \"%1\"%2")
                .arg(entry ? entry->text() : QString(),
                     Clerk::question() ? QStringLiteral(", with a message") : QString());
        });
        if (!seen.isEmpty()) {
            clerk.failures << seen + QStringLiteral("; ") + clerk.gui(&Clerk::pictureOfTheScreen);
            throw x11_clerk::GaveUp{};
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(FastLoginX11Test)
#include "fast_login_x11_uitest.moc"
