// Procedure contexts over a real data folder: the procedure queue, the tables' use counters,
// the context hooks, and that two contexts keep to themselves.
#include "shell/procedure_context.h"

#include "startup/tables/blobs.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace shell;

TEST(ProcedureQueue, keepsCallOrderAndCutsNamesToFourteen)
{
    ProcedureQueue queue;
    // On an empty queue last() gives an empty string rather than failing.
    EXPECT_EQ(queue.last(), QString());
    queue.pop();   // an empty queue stays empty
    EXPECT_EQ(queue.size(), 0);

    // Each pushed name keeps at most fourteen characters, so "PesquisaClientes" comes back as
    // "PesquisaClient"; last() is the name pushed most recently and pop() drops it.
    queue.push(QStringLiteral("PesquisaClientes"));
    queue.push(QStringLiteral("AtualizaClientesComNomeLongo"));
    EXPECT_EQ(queue.names(), (QStringList{QStringLiteral("PesquisaClient"),
                                          QStringLiteral("AtualizaClient")}));
    EXPECT_EQ(queue.last(), QStringLiteral("AtualizaClient"));
    queue.pop();
    EXPECT_EQ(queue.last(), QStringLiteral("PesquisaClient"));
    queue.pop();
    // This pop finds the queue already empty and, as at the start, leaves the size at zero.
    queue.pop();
    EXPECT_EQ(queue.size(), 0);
}

TEST(ProcedureContext, navigationCodesAreZeroOrTheFormButtons)
{
    struct Case { int code; bool valid; };
    // The accepted codes are 0 and some codes from 2000 to 2009: 2000, 2004, 2007 and 2009 pass,
    // 2001 and 2003 are refused, and 2010, 1999 and -1 fall outside.
    const Case cases[] = {{0, true},     {2000, true},  {2001, false}, {2003, false},
                          {2004, true},  {2007, true},  {2009, true},  {2010, false},
                          {1999, false}, {-1, false}};
    // Streaming the code into the failure message names the case that broke.
    for (const auto& c : cases)
        EXPECT_EQ(isNavigationCode(c.code), c.valid) << c.code;
}

TEST(ProcedureContext, tablesOpenOnFirstUseAndCloseOnLastRelease)
{
    frame_test::Program program;
    ProcedureContext ctx(program.app);
    // The first useTable opens the table file and returns the context's own table object; a later
    // call returns that same object and raises its use counter.
    auto& blobs = ctx.useTable(startup::blobsTable());
    EXPECT_TRUE(blobs.isOpen());
    EXPECT_TRUE(QFileInfo::exists(blobs.filePath()));   // created in the data folder
    EXPECT_TRUE(blobs.filePath().startsWith(program.app.folders.data));
    ctx.useTable(startup::blobsTable());
    // After two uses, the first release must leave the file open and the second must close it.
    EXPECT_EQ(ctx.useCount(blobs), 2);

    ctx.releaseTable(blobs);
    EXPECT_TRUE(blobs.isOpen());
    ctx.releaseTable(blobs);
    EXPECT_FALSE(blobs.isOpen());
    ctx.releaseTable(blobs);   // one release too many changes nothing
    // The counter stops at zero rather than going negative.
    EXPECT_EQ(ctx.useCount(blobs), 0);
}

TEST(ProcedureContext, twoContextsKeepTheirOwnQueuesCountersAndCodes)
{
    frame_test::Program program;
    auto first = std::make_unique<ProcedureContext>(program.app);
    ProcedureContext second(program.app);
    first->procedures().push(QStringLiteral("PesquisaServico"));
    first->setGlobalRequest(Request::Change);
    auto& a = first->useTable(startup::usuarioTable());
    auto& b = second.useTable(startup::usuarioTable());
    // Each context holds its own table object for the same definition, so opening in one does not
    // touch the other's counter.
    EXPECT_NE(&a, &b);
    EXPECT_EQ(second.procedures().size(), 0);
    // The global request set on the first context is not seen by the second, which stays at
    // Request::None.
    EXPECT_EQ(second.globalRequest(), Request::None);
    EXPECT_EQ(second.useCount(b), 1);

    // A table hook finds the context, and so the procedure, that made a change.
    EXPECT_EQ(contextOfTables(program.app, first->tables()), first.get());
    EXPECT_EQ(contextOfTables(program.app, second.tables()), &second);
    const auto& firstTables = first->tables();
    first.reset();
    // Once the first context is destroyed, looking up its tables object no longer finds a context.
    EXPECT_EQ(contextOfTables(program.app, firstTables), nullptr);
    // Destroying the first context leaves the second context's table open.
    EXPECT_TRUE(b.isOpen());
}

TEST(ProcedureContext, startAndEndHooksRunOnceWithTheContextsOwnMirrors)
{
    frame_test::Program program;
    std::vector<const void*> created;
    std::vector<const void*> disposed;
    // The hooks record the address of the mirrors they are handed, so the test can compare it with
    // the context's own mirrors.
    program.app.threadHooks.createTableMirrors = [&](startup::TableMirrors& m,
                                                     startup::DataContext&) {
        created.push_back(&m);
    };
    program.app.threadHooks.disposeTableMirrors = [&](startup::TableMirrors& m) {
        disposed.push_back(&m);
    };
    const void* mirrors = nullptr;
    {
        ProcedureContext ctx(program.app);
        mirrors = &ctx.mirrors();
        // The create hook has already run during construction, exactly once, and dispose has not
        // run yet.
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0], mirrors);
        EXPECT_TRUE(disposed.empty());
    }
    // Leaving the block destroys the context, which calls the dispose hook once with the same
    // mirrors object.
    ASSERT_EQ(disposed.size(), 1u);
    EXPECT_EQ(disposed[0], mirrors);
}

TEST(ProcedureContext, savedPositionsAreKeptByName)
{
    frame_test::Program program;
    ProcedureContext ctx(program.app);
    EXPECT_FALSE(ctx.savedPosition(QStringLiteral("lista")));
    // The second member of the saved position is its record, here 42; the first is left default.
    ctx.savePosition(QStringLiteral("lista"), {{}, 42});
    ASSERT_TRUE(ctx.savedPosition(QStringLiteral("lista")));
    EXPECT_EQ(ctx.savedPosition(QStringLiteral("lista"))->record, 42);
    // After forgetPosition the lookup by name is empty again.
    ctx.forgetPosition(QStringLiteral("lista"));
    EXPECT_FALSE(ctx.savedPosition(QStringLiteral("lista")));
}
