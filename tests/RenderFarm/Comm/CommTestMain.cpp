// The module's package is up for every test of the program, and down again before it ends,
// as the balance counters demand.

#include "Comm_Package.h"

#include <gtest/gtest.h>

namespace {

class CommPackageEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Comm_Package::Init(); }
    void TearDown() override { Comm_Package::CleanUp(); }
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new CommPackageEnvironment);

} // namespace
