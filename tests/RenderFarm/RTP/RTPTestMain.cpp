// The transport's package (and with it the socket library) is up for every test of the
// program, and down again before it ends, as the balance counters demand.

#include "RTP_Package.h"

#include <gtest/gtest.h>

namespace {

class RTPPackageEnvironment : public ::testing::Environment {
public:
    void SetUp() override { RTP_Package::Init(); }
    void TearDown() override { RTP_Package::CleanUp(); }
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new RTPPackageEnvironment);

} // namespace
