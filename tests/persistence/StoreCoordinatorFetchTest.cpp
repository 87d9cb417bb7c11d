/*
 * Tests how the SQLite coordinator turns fetch requests into SQL and rows into objects: the SELECT
 * text built for each request, the renaming of attribute names in predicates to z_ columns,
 * registered objects coming back from rows, sorting, limits, distinct values, counts, sums, key
 * lookups and the exceptions raised on bad names or database errors. Every test starts from
 * FetchTest::SetUp, which attaches an OpenCoordinator so the protected statement builders can be
 * called and their sql() compared as exact strings. Objects are made with the account and
 * transaction helpers and written with context->save() before they are read back. rawConnection
 * edits rows behind the context's back to show what a fetch refreshes.
 */
#include <gtest/gtest.h>

#include "persistence/Predicate.h"
#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;
using OskeraStorage::FetchFault;
using OskeraStorage::Predicate;
using OskeraStorage::SortDescriptor;
using OskeraStorage::StorageException;

namespace {

// Opens two protected hooks to the tests. It saves as the plain coordinator does: the hooks that the
// direct row writes repeat are final in the SQLite dialect, so no subclass changes them.
class OpenCoordinator : public SQLiteObjectStoreCoordinator {
public:
    using SQLiteObjectStoreCoordinator::preparedStatementForLookup;
    using SQLiteObjectStoreCoordinator::preparedStatementForRequest;
};

class FetchTest : public StoreTest {
protected:
    void SetUp() override { openWithOpenCoordinator(); }

    // openStore with a coordinator whose statement hooks the tests can call.
    void openWithOpenCoordinator() {
        // Any coordinator already attached is detached first, because a second coordinator is
        // refused while another still holds the store. On the first call, from SetUp, coordinator
        // may still be null.
        if (coordinator) coordinator->removeDatabase();
        model = makeModel();
        open = platform::make<OpenCoordinator>();
        open->model = model;
        // open and coordinator point at one object: tests call the statement hooks through open
        // and everything else through coordinator and context.
        coordinator = open;
        database = platform::make<platform::Database>(storePath());
        // An ASSERT in a void helper returns from this helper only, so on failure context stays
        // unset and the test goes on.
        ASSERT_TRUE(coordinator->addDatabase(database));
        context = platform::make<ObjectContext>();
        context->coordinator = coordinator;
    }

    std::shared_ptr<StorageObject> account(const std::string& title, int64_t sortOrder) {
        auto a = insert("Account");
        a->setValueForKey(Variant(title), "title");
        a->setValueForKey(Variant(sortOrder), "sortOrder");
        return a;
    }
    std::shared_ptr<StorageObject> transaction(const std::shared_ptr<StorageObject>& owner, const std::string& text,
                                               int64_t cents) {
        auto t = insert("Transaction");
        t->setValueForKey(Variant(text), "description");
        // The raw Currency value is cents times 100. For example, 1050 cents is stored as raw
        // 105000 and 75 cents later reads back as "0.75".
        t->setValueForKey(Variant(platform::Currency::fromRaw(cents * 100)), "amount");
        // A null owner arrives as a Variant of an empty pointer, as
        // TextsThatLookLikeNumbersSurvive passes for rows without an account.
        t->setValueForKey(Variant(owner), "account");
        return t;
    }
    std::vector<std::string> titles(const platform::VariantArray& objects, const std::string& key = "title") {
        std::vector<std::string> out;
        // Every element must hold a StorageObject, so this is used only on object results, never
        // on distinct values. key picks the attribute read from each object.
        for (const Variant& o : objects) out.push_back(o.toObjectOf<StorageObject>()->valueForKey(key).toText());
        return out;
    }

    std::shared_ptr<OpenCoordinator> open;
};

}  // namespace

TEST_F(FetchTest, BuildsOneSelectPerRequest) {
    auto request = requestFor(model, "Transaction");
    // With no predicate, sort or limit, the statement is the given column list selected from the
    // entity's table.
    EXPECT_EQ(open->preparedStatementForRequest(request, "*")->sql(), "SELECT * FROM z_transaction");

    request->predicate = Predicate::predicateWithFormat("account = ? AND description LIKE ?", int64_t(1), "R%");
    request->sortDescriptors = {SortDescriptor::sortDescriptorWithName("eventDate", /*ascending=*/false),
                                SortDescriptor::sortDescriptorWithName("amount", /*ascending=*/true)};
    request->fetchLimit = 1;
    // The clauses follow in this order: WHERE from the translated predicate, ORDER BY in
    // descriptor order, then LIMIT. eventDate becomes the lower-case z_eventdate and the to-one
    // account becomes z_account_id.
    EXPECT_EQ(open->preparedStatementForRequest(request, "*")->sql(),
              "SELECT * FROM z_transaction WHERE z_account_id = ? AND z_description LIKE ? ORDER BY z_eventdate DESC, "
              "z_amount ASC LIMIT 1");

    // A negative limit adds no LIMIT clause. distinctColumnName replaces the passed "*" with
    // DISTINCT and that one column. The double space in the format survives, so only names are
    // rewritten and the rest of the text is kept.
    request->fetchLimit = -3;
    request->distinctColumnName = "description";
    request->predicate = Predicate::predicateWithFormat("account  = ?", int64_t(1));
    EXPECT_EQ(open->preparedStatementForRequest(request, "*")->sql(),
              "SELECT DISTINCT z_description FROM z_transaction WHERE z_account_id  = ? ORDER BY z_eventdate DESC, "
              "z_amount ASC");

    request->distinctColumnName.clear();
    request->sortDescriptors.clear();
    request->predicate.reset();
    request->fetchLimit = 25;
    // The column list is inserted as given, so COUNT(*) with a limit of 25 yields a counting
    // statement with LIMIT 25.
    EXPECT_EQ(open->preparedStatementForRequest(request, "COUNT(*)")->sql(),
              "SELECT COUNT(*) FROM z_transaction LIMIT 25");
}

TEST_F(FetchTest, TranslatesPredicateNamesToColumns) {
    struct Case {
        const char* format;
        const char* sql;
    } cases[] = {
        {"account = ?", "z_account_id = ?"},
        {"( eventDate IS NULL OR eventDate = ?)", "( z_eventdate IS NULL OR z_eventdate = ?)"},
        {"printf('%.2f', amount) LIKE ?", "printf('%.2f', z_amount) LIKE ?"},
        {"CAST( amount AS Integer) <> 0", "CAST( z_amount AS Integer) <> 0"},
        {"description = 'amount'", "z_description = 'z_amount'"},  // the tokenizer knows no quoting
        {"date(eventDate) BETWEEN ? AND ?", "date(z_eventdate) BETWEEN ? AND ?"},
        {"amounts >= 2f", "amounts >= 2f"},
        {"nextTransaction=previousTransaction", "z_nexttransaction_id=z_previoustransaction_id"},
        {"description\tLIKE ?", "z_description\tLIKE ?"},
        {"", ""},
    };
    // Only whole words that name an attribute or relationship of the entity are replaced, also
    // inside calls, parentheses, next to operators or after a tab. "amounts" is no name and stays,
    // to-one names gain _id, and an empty format gives an empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(coordinator->parsedPredicateFormatString(c.format, entity("Transaction")), c.sql) << c.format;
    }
}

TEST_F(FetchTest, ReturnsTheRegisteredObjectsOfTheRows) {
    auto checking = account("Checking", 2);
    auto savings = account("Savings", 1);
    transaction(checking, "Rent", 100);
    context->save();

    // No sort descriptors are set, and the test expects the rows in the order the two accounts
    // were inserted.
    auto all = fetchAll("Account");
    ASSERT_EQ(all.size(), 2u);
    // The comparison is by pointer: the fetch hands back the very instances registered in the
    // context, not new ones.
    EXPECT_EQ(objectAt(all, 0), checking);
    EXPECT_EQ(objectAt(all, 1), savings);

    // A pending edit survives a fetch that refreshes the committed values.
    checking->setValueForKey(Variant("Pending"), "title");
    // The row changes outside the context, so the next fetch reads a committed value that differs
    // from memory.
    rawConnection()->executeSQL("UPDATE z_account SET z_sortorder = 7 WHERE z_title = 'Checking'");
    fetchAll("Account");
    // The fetch replaced the committed title with the row's "Checking" but kept the pending
    // "Pending". sortOrder had no pending edit, so it reads the new 7.
    EXPECT_EQ(checking->valueForKey("title").toText(), "Pending");
    EXPECT_EQ(checking->committedValues->value("title").toText(), "Checking");
    EXPECT_EQ(checking->valueForKey("sortOrder").toInt64(), 7);
    // Every to-many relationship is marked not fetched again, also one that was loaded.
    EXPECT_TRUE(checking->committedValues->value("transactions").toObjectOf<FetchFault>());

    // Objects deleted but not saved still come back; inserted ones do not.
    context->deleteObject(savings);
    // The unsaved delete leaves savings in the table, and the unsaved insert has no row yet, so
    // the fetch still counts the two saved accounts.
    insert("Account");
    EXPECT_EQ(fetchAll("Account").size(), 2u);
}

TEST_F(FetchTest, SortsLimitsFiltersAndCollectsDistinctValues) {
    auto a = account("Alpha", 3);
    auto b = account("beta", 1);
    auto c = account("Gamma", 2);
    transaction(a, "Rent", 100);
    transaction(a, "Rent", 250);
    transaction(b, "Food", 75);
    context->save();

    auto request = requestFor(model, "Account");
    request->sortDescriptors = {SortDescriptor::sortDescriptorWithName("sortOrder", /*ascending=*/true)};
    // Ascending sortOrder 1, 2, 3 gives beta, Gamma, Alpha.
    EXPECT_EQ(titles(context->executeFetchRequest(request)), (std::vector<std::string>{"beta", "Gamma", "Alpha"}));
    request->sortDescriptors = {SortDescriptor::sortDescriptorWithName("title", /*ascending=*/false)};
    // Descending binary order puts "beta" (lower-case b) before "Gamma" and "Alpha", and the limit
    // of 2 keeps the first two.
    request->fetchLimit = 2;
    // Binary order: lower case after upper case.
    EXPECT_EQ(titles(context->executeFetchRequest(request)), (std::vector<std::string>{"beta", "Gamma"}));

    auto byAccount = requestFor(model, "Transaction");
    byAccount->predicate = Predicate::predicateWithFormat("account = ?", a);  // an object stands for its ID
    // Only a's two Rent rows match, and b's Food row is not counted.
    EXPECT_EQ(context->countForFetchRequest(byAccount), 2);
    byAccount->distinctColumnName = "description";
    // Both of a's descriptions are "Rent", so DISTINCT leaves one value, and it comes back as a
    // plain text Variant rather than an object.
    auto distinct = context->executeFetchRequest(byAccount);
    ASSERT_EQ(distinct.size(), 1u);
    EXPECT_EQ(distinct[0], Variant("Rent"));

    auto amounts = requestFor(model, "Transaction");
    amounts->distinctColumnName = "amount";
    amounts->sortDescriptors = {SortDescriptor::sortDescriptorWithName("amount", /*ascending=*/true)};
    // The amounts are 75, 100 and 250 cents, so ascending order puts 0.75 first.
    auto values = context->executeFetchRequest(amounts);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], Variant("0.75"));  // distinct values come back as text

    auto none = requestFor(model, "Transaction");
    none->predicate = Predicate::predicateWithFormat("description = ?", Variant());
    EXPECT_EQ(context->countForFetchRequest(none), 0);  // a Nil value is bound as NULL
    none->predicate = Predicate::predicateWithFormat("description = ?", "Food");
    EXPECT_EQ(context->countForFetchRequest(none), 1);
    (void)c;
}

// Fetches with one text run one statement again: each run reads the file anew with its own values.
TEST_F(FetchTest, ARepeatedTextRunsWithItsNewValues) {
    account("Alpha", 1);
    account("Beta", 2);
    context->save();
    // Each call builds a new request with the same SQL text, so these fetches rerun one statement
    // text with new bound values.
    auto byTitle = [&](const Variant& title) {
        auto request = requestFor(model, "Account");
        request->predicate = Predicate::predicateWithFormat("title = ?", title);
        return titles(context->executeFetchRequest(request));
    };
    EXPECT_EQ(byTitle(Variant("Alpha")), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(byTitle(Variant("Beta")), (std::vector<std::string>{"Beta"}));
    // Nil binds NULL, and "= NULL" is never true in SQL, so no row matches.
    EXPECT_EQ(byTitle(Variant()), (std::vector<std::string>{}));

    auto wrong = requestFor(model, "Account");
    // Two values for one placeholder are refused with StorageException rather than the extra being
    // dropped.
    wrong->predicate = std::make_shared<Predicate>("title = ?", platform::VariantArray{Variant("a"), Variant("b")});
    EXPECT_THROW(context->executeFetchRequest(wrong), StorageException);

    // After the rename outside the context, a run with "Gamma" finds the row, so no result is kept
    // from an earlier run.
    rawConnection()->executeSQL("UPDATE z_account SET z_title = 'Gamma' WHERE z_title = 'Alpha'");
    EXPECT_EQ(byTitle(Variant("Gamma")), (std::vector<std::string>{"Gamma"}));
}

TEST_F(FetchTest, CountsAndSums) {
    auto a = account("Alpha", 1);
    transaction(a, "one", 1050);
    transaction(a, "two", -25);
    context->save();

    auto request = requestFor(model, "Transaction");
    EXPECT_EQ(context->countForFetchRequest(request), 2);
    // 1050 + (-25) = 1025 cents, which is raw 102500, and the sum comes back as a Currency.
    EXPECT_EQ(context->sumForFetchRequest(request, "amount"), Variant(platform::Currency::fromRaw(102500)));
    request->predicate = Predicate::predicateWithFormat("description = ?", "nothing");
    Variant empty = context->sumForFetchRequest(request, "amount");
    EXPECT_EQ(empty.kind(), platform::VariantKind::Currency);
    EXPECT_EQ(empty, Variant(platform::Currency()));  // SUM over no rows is 0, not Nil
    EXPECT_EQ(context->countForFetchRequest(request), 0);

    try {
        // An unknown attribute is refused before any SQL runs, with a message that names it.
        context->sumForFetchRequest(request, "nothing");
        ADD_FAILURE() << "summed an unknown attribute";
    } catch (const StorageException& e) {
        EXPECT_EQ(e.message(),
                  "Cannot calculate sum for column nothing because the attribute description cannot be found.");
    }
}

// Count and sum raise StorageException on a database error, as fetch does, instead of reading a
// result that is not there.
TEST_F(FetchTest, DatabaseErrorsRaise) {
    auto request = requestFor(model, "Transaction");
    // "nosuch" is no attribute, so it reaches SQLite unchanged, and SQLite answers "no such
    // column" with code 1.
    request->predicate = Predicate::predicateWithFormat("nosuch = ?", int64_t(1));
    auto expectError = [&](const std::function<void()>& run, const std::string& prefix) {
        try {
            run();
            ADD_FAILURE() << prefix;
        } catch (const StorageException& e) {
            EXPECT_EQ(e.message(), prefix + "no such column: nosuch");
            EXPECT_EQ(e.errorNumber(), 1);
        }
    };
    // Each of the three operations puts its own name in front of SQLite's message.
    expectError([&] { context->executeFetchRequest(request); }, "executeRequest Error: ");
    expectError([&] { context->countForFetchRequest(request); }, "countForFetchRequest Error: ");
    expectError([&] { context->sumForFetchRequest(request, "amount"); }, "sumForFetchRequest Error: ");

    request->predicate = Predicate::predicateWithFormat("");
    EXPECT_THROW(context->executeFetchRequest(request), StorageException);
    // A predicate whose values do not match its placeholders would silently compare with NULL.
    request->predicate = Predicate::predicateWithFormat("description = ? OR description = ?", "x");
    EXPECT_THROW(context->countForFetchRequest(request), StorageException);
}

TEST_F(FetchTest, NamesThatAreNoAttributesAreRefused) {
    auto request = requestFor(model, "Transaction");
    // account is a relationship, not an attribute, so sorting by it raises NilObjectException. The
    // same holds for an unknown distinct column and for a request with no entity.
    request->sortDescriptors = {SortDescriptor::sortDescriptorWithName("account", /*ascending=*/true)};
    EXPECT_THROW(context->executeFetchRequest(request), platform::NilObjectException);
    request->sortDescriptors.clear();
    request->distinctColumnName = "nothing";
    EXPECT_THROW(context->executeFetchRequest(request), platform::NilObjectException);
    EXPECT_THROW(context->executeFetchRequest(platform::make<FetchRequest>()), platform::NilObjectException);
}

TEST_F(FetchTest, LooksObjectsUpByKey) {
    auto a = account("Alpha", 1);
    auto b = account("Beta", 2);
    auto twin = account("Alpha", 3);
    context->save();
    // Reopening gives a new coordinator and context, so the lookup builds objects from rows
    // instead of returning the ones just saved.
    openWithOpenCoordinator();

    auto lookup = context->lookupForFetchRequest(requestFor(model, "Account"), "title");
    // The two "Alpha" rows collapse into one key, so only two keys remain.
    EXPECT_EQ(lookup.keys(), (std::vector<std::string>{"Alpha", "Beta"}));
    // The later row of two with one key wins; the objects are faults until touched.
    auto alpha = *lookup.find("Alpha");
    EXPECT_EQ(alpha->objectID(), twin->objectID());
    // The fault holds a single committed value, and reading sortOrder fires it and loads the
    // twin's 3.
    EXPECT_EQ(alpha->committedValues->size(), 1u);
    EXPECT_EQ(alpha->valueForKey("sortOrder").toInt64(), 3);

    auto filtered = requestFor(model, "Account");
    filtered->predicate = Predicate::predicateWithFormat("sortOrder < ? AND title <> ?", int64_t(3), "Beta");
    // A lookup selects the key column first, then the entity's ID column, under the translated
    // predicate.
    EXPECT_EQ(open->preparedStatementForLookup(filtered->entity, filtered->predicate, "title")->sql(),
              "SELECT z_title, z_account_id FROM z_account WHERE z_sortorder < ? AND z_title <> ?");
    lookup = context->lookupForFetchRequest(filtered, "title");
    ASSERT_EQ(lookup.size(), 1u);
    // sortOrder < 3 and title <> Beta leave only a (Alpha, 1), because the twin has sortOrder 3.
    EXPECT_EQ((*lookup.find("Alpha"))->objectID(), a->objectID());
    EXPECT_THROW(context->lookupForFetchRequest(filtered, "nothing"), platform::NilObjectException);
    (void)b;
}

// Text attributes come back exactly as written, also texts that read as numbers.
TEST_F(FetchTest, TextsThatLookLikeNumbersSurvive) {
    const std::vector<std::string> texts = {"0420", "1.50", "007", " 12", "1e3", "-0", "12345678901234567890"};
    // No owner and a zero amount: only the descriptions matter here.
    for (const auto& text : texts) transaction(nullptr, text, 0);
    context->save();
    openStore();
    auto request = requestFor(model, "Transaction");
    // Sorting by the key name gives insertion order, so the results line up with texts.
    request->sortDescriptors = {SortDescriptor::sortDescriptorWithName("transaction_id", /*ascending=*/true)};
    EXPECT_EQ(titles(context->executeFetchRequest(request), "description"), texts);
    request->predicate = Predicate::predicateWithFormat("description = ?", "0420");
    EXPECT_EQ(context->countForFetchRequest(request), 1);
    // typeof returns "text", so the stored value kept its type and was not turned into a number.
    EXPECT_EQ(column("SELECT typeof(z_description) FROM z_transaction LIMIT 1")[0].toText(), "text");
}
