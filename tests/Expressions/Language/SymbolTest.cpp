// Symbols and the two symbol tables.

#include <gtest/gtest.h>

#include <string>

#include "ExprDriver.h"
#include "symbol.h"

namespace {

TEST(SymbolHash, IsTheElfHash) {
  EXPECT_EQ(0u, string_hash_function(""));
  EXPECT_EQ(97u, string_hash_function("a"));
  // Each step shifts the hash by four bits and adds the character: 97, then 97 * 16 + 98 = 1650,
  // then 1650 * 16 + 99 = 26499.
  EXPECT_EQ(26499u, string_hash_function("abc"));
  // Long enough for the high nibble to fold back.
  EXPECT_EQ(196715280u, string_hash_function("abcdefghijklmnop"));
  EXPECT_EQ(251223556u, string_hash_function("speed_of_light"));
}

class SymbolTables : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareDriverTables();  // the system table is filled before tests add to it
    // Each test starts with an empty user table, so a symbol it adds cannot be one left by an
    // earlier test.
    freeUserVars();
    symbol::init_hash_tableUser();
  }
  void TearDown() override { freeUserVars(); }
};

TEST_F(SymbolTables, AddUserAnswersAnExistingSymbolUnchanged) {
  symbol* a = symbol::addUser(symbol_VARIABLE, "alpha");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(symbol_VARIABLE, a->tag);
  EXPECT_FALSE(a->changed);
  EXPECT_EQ(a, a->real_symbol);
  // The second call asks for another tag but gets the same pointer, and the tag stays as first
  // given. A caller that needs a certain tag has to check it.
  EXPECT_EQ(a, symbol::addUser(symbol_INDEXEDVARIABLE, "alpha"));
  EXPECT_EQ(symbol_VARIABLE, a->tag);
  // The bucket is the hash of the name.
  bool inBucket = false;
  // Symbols whose hashes fall into the same bucket are chained through next, so the whole chain is
  // searched and not just its head.
  for (symbol* s = symbol::hash_tableUser[string_hash_function("alpha") % kSymbolBuckets]; s;
       s = s->next)
    inBucket = inBucket || s == a;
  EXPECT_TRUE(inBucket);
}

TEST_F(SymbolTables, FindFollowsAliasesButFindUserDoesNot) {
  symbol* a = symbol::addUser(symbol_VARIABLE, "a");
  symbol* b = symbol::addUser(symbol_VARIABLE, "b");
  // An alias is made by pointing real_symbol at another symbol. A fresh symbol points at itself,
  // so find can follow the link without a special case.
  a->real_symbol = b;
  EXPECT_EQ(b, symbol::find("a"));
  EXPECT_EQ(a, symbol::findUser("a"));
  EXPECT_EQ(nullptr, symbol::find("c"));
}

TEST_F(SymbolTables, UserSymbolsHideSystemSymbols) {
  symbol* system = symbol::addSystem(symbol_VARIABLE, "zz_hidden_test");
  EXPECT_EQ(system, symbol::find("zz_hidden_test"));
  symbol* user = symbol::addUser(symbol_VARIABLE, "zz_hidden_test");
  // The user table takes precedence: the system symbol is still there, but find no longer reaches
  // it by this name.
  EXPECT_EQ(user, symbol::find("zz_hidden_test"));
  // Names compare exactly.
  EXPECT_EQ(nullptr, symbol::find("ZZ_hidden_test"));
}

TEST_F(SymbolTables, LongNamesAreCutTo128Characters) {
  std::string longName(200, 'q');
  symbol* s = symbol::addUser(symbol_VARIABLE, longName.c_str());
  EXPECT_EQ(std::string(128, 'q'), s->name);
  // Lookup needs the stored form of the name, so the 128 characters that were kept find the
  // symbol.
  EXPECT_EQ(s, symbol::find(std::string(128, 'q').c_str()));
}

TEST_F(SymbolTables, DeletingEmptiesTheTable) {
  symbol::addUser(symbol_VARIABLE, "x");
  symbol::addUser(symbol_VARIABLE, "y");
  freeUserVars();
  EXPECT_EQ(nullptr, symbol::findUser("x"));
  // The bucket heads must be null too, since a head left behind would point at a deleted symbol.
  for (symbol* bucket : symbol::hash_tableUser) EXPECT_EQ(nullptr, bucket);
}

double Twice(double d) { return 2 * d; }
bool Generic(value*, int32_t, calcDataRec*) { return true; }

// The tag follows from the type of the function pointer: double(double) gives symbol_FFUNC1,
// callable through ffunc1(), and the form with stack, count and calcDataRec gives symbol_FUNCTION.
TEST_F(SymbolTables, RegistrationSetsTheClassFromTheFunctionShape) {
  symbol* f = symbol::addSystemFunction("zz_twice_test", &Twice);
  EXPECT_EQ(symbol_FFUNC1, f->tag);
  EXPECT_EQ(8.0, f->ffunc1()(4.0));
  symbol* g = symbol::addSystemFunction("zz_generic_test", &Generic);
  EXPECT_EQ(symbol_FUNCTION, g->tag);
  EXPECT_FALSE(g->changed);
}

}  // namespace
