// The stream package stays up for the whole run, as in a program, so that locators and
// the standard folders can be had.

#include "Strm_Package.h"

#include <gtest/gtest.h>

namespace {

class StreamPackageEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Quarrix::Strm_Package::Init(); }
    void TearDown() override { Quarrix::Strm_Package::CleanUp(); }
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new StreamPackageEnvironment);

} // namespace
