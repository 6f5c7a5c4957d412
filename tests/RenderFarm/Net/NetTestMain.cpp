// The socket library is up for every test of the program, and down again before it ends,
// as the balance counters demand.

#include "Net_Package.h"

#include <gtest/gtest.h>

namespace {

class NetPackageEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Net_Package::Init(); }
    void TearDown() override { Net_Package::CleanUp(); }
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new NetPackageEnvironment);

} // namespace
