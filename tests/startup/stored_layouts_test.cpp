// The stored layout of every table against the golden file of the layouts that files in shops
// have: a declaration that changes without its previous layout in the table's history would
// leave every existing file unopenable (error 47), so the test says what to do.
//
// After adding the previous layout to the history, rewrite the golden file with
//   VESTRINA_WRITE_STORED_LAYOUTS=1 stored_layouts_test
#include "startup/table_registry.h"
#include "startup/tables/old_layouts.h"

#include "platform/tables/declaration.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

using platform::tables::TableDecl;

namespace {

const QString GoldenPath = QStringLiteral(STORED_LAYOUTS_GOLDEN);

// One section of the golden file: "[LABEL]" and the descriptor's parts, one a line.
QString sectionText(const QString& name, const TableDecl& decl)
{
    QString text = QLatin1Char('[') + name + QStringLiteral("]\n");
    const QStringList halves = decl.descriptor().split(QLatin1Char('|'));
    for (const QString& half : halves) {
        QStringList parts = half.split(QLatin1Char(';'));
        const QString kind = parts.takeFirst();
        for (const QString& part : parts)
            text += kind + QLatin1Char(' ') + part + QLatin1Char('\n');
    }
    return text;
}

// The descriptor a section's lines stand for.
QString descriptorOf(const QStringList& lines)
{
    QString fields = QStringLiteral("F");
    QString keys = QStringLiteral("|K");
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("F ")))
            fields += QLatin1Char(';') + line.mid(2);
        else if (line.startsWith(QLatin1String("K ")))
            keys += QLatin1Char(';') + line.mid(2);
    }
    return fields + keys;
}

// The tables as declared now, then every earlier layout of each history under its own name.
QMap<QString, QString> declaredSections(QString* text)
{
    QMap<QString, QString> sections;
    for (const TableDecl* decl : startup::registeredDeclarations()) {
        sections.insert(decl->label, decl->descriptor());
        *text += sectionText(decl->label, *decl);
    }
    for (const auto& history : startup::tableHistories()) {
        const auto& layouts = history.layouts();
        for (std::size_t i = 0; i + 1 < layouts.size(); ++i) {
            sections.insert(layouts[i].name, layouts[i].decl.descriptor());
            *text += sectionText(layouts[i].name, layouts[i].decl);
        }
    }
    return sections;
}

QMap<QString, QString> goldenSections(const QString& text)
{
    QMap<QString, QString> sections;
    QString name;
    QStringList lines;
    const auto flush = [&] {
        if (!name.isEmpty())
            sections.insert(name, descriptorOf(lines));
        lines.clear();
    };
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('['))) {
            flush();
            name = line.mid(1, line.size() - 2);
        } else {
            lines << line;
        }
    }
    flush();
    return sections;
}

const startup::TableHistory* historyOf(const QString& label)
{
    for (const auto& history : startup::tableHistories())
        if (label.compare(QLatin1String(history.label), Qt::CaseInsensitive) == 0)
            return &history;
    return nullptr;
}

} // namespace

TEST(StoredLayouts, everyDeclarationMatchesTheLayoutItsFilesHaveOrItsHistoryKeepsThatLayout)
{
    QString text;
    const QMap<QString, QString> declared = declaredSections(&text);
    if (qEnvironmentVariableIsSet("VESTRINA_WRITE_STORED_LAYOUTS")) {
        QFile out(GoldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
    }
    QFile in(GoldenPath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << GoldenPath.toStdString();
    const QMap<QString, QString> golden = goldenSections(QString::fromUtf8(in.readAll()));

    for (const TableDecl* decl : startup::registeredDeclarations()) {
        const QString stored = golden.value(decl->label);
        ASSERT_FALSE(stored.isEmpty()) << decl->label.toStdString() << " is not in the golden file";
        if (stored == decl->descriptor())
            continue;
        // The layout changed: the files written so far have the golden one, which the table's
        // history must still recognise.
        bool kept = false;
        if (const auto* history = historyOf(decl->label))
            for (const auto& layout : history->layouts())
                kept = kept || layout.decl.descriptor() == stored;
        EXPECT_TRUE(kept) << decl->label.toStdString()
                          << ": the declaration differs from the layout its stored files have; "
                             "add the previous layout to the history (startup/tables/"
                             "old_layouts.h), then rewrite "
                          << GoldenPath.toStdString();
        EXPECT_FALSE(kept) << decl->label.toStdString()
                           << ": the previous layout is in the history; rewrite "
                           << GoldenPath.toStdString();
    }
    // An earlier layout never changes: files of that layout would no longer be recognised.
    for (auto it = golden.begin(); it != golden.end(); ++it) {
        if (!it.key().contains(QLatin1String("VER")))
            continue;
        EXPECT_TRUE(declared.contains(it.key()))
            << it.key().toStdString() << " was dropped from its history";
        if (declared.contains(it.key())) {
            EXPECT_EQ(declared.value(it.key()).toStdString(), it.value().toStdString())
                << it.key().toStdString() << " changed; an earlier layout stays as files have it";
        }
    }
}

TEST(StoredLayouts, eachHistoryEndsInTheCurrentDeclarationAndCoversItsTable)
{
    for (const auto& history : startup::tableHistories()) {
        const auto* registered = startup::findRegisteredTable(QLatin1String(history.label));
        ASSERT_TRUE(registered && registered->decl) << history.label;
        const auto& layouts = history.layouts();
        ASSERT_GE(layouts.size(), 2u) << history.label;
        EXPECT_EQ(layouts.back().decl.descriptor(), registered->decl->descriptor())
            << history.label;
        for (const auto& layout : layouts) {
            EXPECT_EQ(layout.decl.fileName, registered->decl->fileName) << history.label;
            EXPECT_EQ(layout.decl.owner, registered->decl->owner) << history.label;
        }
    }
}
