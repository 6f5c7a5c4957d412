/*
 * Checks how addresses are resolved, printed and chosen, and that exceptions and the package's
 * user count answer as expected. Text goes through Net_ResolveName into a number whose highest
 * byte is the first of the four decimals, and comes back through Net_AddressToText. For the
 * machine's own address two tests pass in a resolver that either sets a fixed result or fails.
 * Both resolvers count their calls in gResolverCalls, so a test that reads the counter has to set
 * it to zero first.
 */
#include "Net_Address.h"
#include "Net_AddressUtil.h"
#include "Net_ExceptionX.h"
#include "Net_Package.h"
#include "Net_PackageGuard.h"

#include <gtest/gtest.h>

TEST(Net_AddressTest, DefaultsToNothingAndCopiesBothFields)
{
    Net_Address none;
    EXPECT_EQ(0u, none.GetAddress());
    EXPECT_EQ(0, none.GetPort());
    Net_Address a(0xC0A80114u, 1616);
    Net_Address b = a;
    EXPECT_EQ(a, b);
    b.SetPort(1617);
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(0xC0A80114u, b.GetAddress());
    EXPECT_EQ(1616, b.GetPort());
}

TEST(Net_AddressTest, DottedAddressesResolveWithoutALookUp)
{
    const struct {
        const char* text;
        uint32_t address;
    } cases[] = {
        {"10.0.0.7", 0x0A000007u},
        {"192.168.1.20", 0xC0A80114u},
        {"127.0.0.1", 0x7F000001u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        uint32_t address = 1;
        Net_ResolveName(c.text, address);
        EXPECT_EQ(c.address, address) << c.text;
        EXPECT_EQ(c.text, Net_AddressToText(c.address));
        Net_Address withPort(c.text, 1616);
        EXPECT_EQ(c.address, withPort.GetAddress());
        EXPECT_EQ(1616, withPort.GetPort());
    }
}

TEST(Net_AddressTest, NamesThatResolveToNothingAreBadNames)
{
    uint32_t address = 0;
    EXPECT_THROW(Net_ResolveName("", address), Net_BadNameX);
    // The .invalid top-level domain is reserved and never registered, so the look-up has nothing
    // to find.
    EXPECT_THROW(Net_ResolveName("no-such-host.invalid", address), Net_BadNameX);
    EXPECT_THROW(Net_Address("1.2.3.4.5.no-such-host.invalid", 1), Net_BadNameX);
}

TEST(Net_AddressTest, TextFormHasFourDecimalNumbers)
{
    // The old content must be replaced, not appended to.
    std::string text = "old";
    Net_AddressToText(0, text);
    EXPECT_EQ("0.0.0.0", text);
    EXPECT_EQ("1.2.3.4", Net_AddressToText(0x01020304u));
    EXPECT_EQ("192.168.1.20", Net_AddressToText(0xC0A80114u));
}

TEST(Net_AddressTest, DefaultPort)
{
    EXPECT_EQ(1616, Net_GetDefaultPort());
}

namespace {

const uint32_t kResolvedAddress = 0x0A0B0C0Du;
int gResolverCalls = 0;

bool ResolveToKnownAddress(const char* host, uint32_t& address)
{
    ++gResolverCalls;
    EXPECT_TRUE(host && *host);
    address = kResolvedAddress;
    return true;
}

// Leaves the address untouched, so the caller has only the return value to go by.
bool FailToResolve(const char*, uint32_t&)
{
    ++gResolverCalls;
    return false;
}

} // namespace

TEST(Net_AddressTest, LocalAddressIsTheResolvedHostName)
{
    gResolverCalls = 0;
    EXPECT_EQ(kResolvedAddress, Net_GetLocalAddress(ResolveToKnownAddress));
    EXPECT_EQ(1, gResolverCalls);
}

TEST(Net_AddressTest, AnUnresolvedHostNameFallsBackToAnInterfaceOrLoopback)
{
    // A machine whose own name is in no hosts file: the interfaces decide, never an exception.
    gResolverCalls = 0;
    uint32_t address = 0;
    ASSERT_NO_THROW(address = Net_GetLocalAddress(FailToResolve));
    EXPECT_EQ(1, gResolverCalls);
    // The interfaces differ between machines, so the expected value is worked out from the same
    // list by the same rule. The rule itself is tested with fixed lists below.
    EXPECT_EQ(Net_ChooseFallbackAddress(Net_ListInterfaceAddresses()), address);
    EXPECT_NE(0u, address);
    // Whatever this machine is called, and whether or not the name resolves.
    EXPECT_NO_THROW(Net_GetLocalAddress());
}

TEST(Net_AddressTest, FallbackTakesTheFirstUpInterfaceThatIsNotALoopback)
{
    const uint32_t loopback = 0x7F000001u;
    const struct {
        const char* what;
        std::vector<Net_InterfaceAddress> interfaces;
        uint32_t chosen;
    } cases[] = {
        {"no interfaces", {}, loopback},
        {"only the loopback", {{loopback, true, true}}, loopback},
        {"loopback first", {{loopback, true, true}, {0xC0A80114u, true, false}}, 0xC0A80114u},
        {"a 127/8 address not flagged loopback", {{0x7F000101u, true, false}}, loopback},
        {"down interface skipped",
         {{0x0A000001u, false, false}, {0x0A000002u, true, false}}, 0x0A000002u},
        {"unassigned address skipped", {{0u, true, false}, {0x0A000003u, true, false}}, 0x0A000003u},
        {"first of two up", {{0x0A000004u, true, false}, {0x0A000005u, true, false}}, 0x0A000004u},
        {"all down", {{0x0A000006u, false, false}}, loopback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chosen, Net_ChooseFallbackAddress(c.interfaces)) << c.what;
}

TEST(Net_ExceptionTest, EachClassAnswersItsName)
{
    const Net_ExceptionX base;
    const Net_InitX init;
    const Net_DisconnectedX disconnected;
    const Net_TimeOutX timeOut;
    const Net_BadStateX badState;
    const Net_BadNameX badName;
    const Net_AbortedX aborted;
    const Net_BindAddressUnavailableX inUse;
    // The table holds pointers to the base class, so each name has to come from the object's own
    // class through the virtual call.
    const struct {
        const Net_ExceptionX* exception;
        const char* name;
    } cases[] = {
        {&base, "Net_ExceptionX"},
        {&init, "Net_InitX"},
        {&disconnected, "Net_DisconnectedX"},
        {&timeOut, "Net_TimeOutX"},
        {&badState, "Net_BadStateX"},
        {&badName, "Net_BadNameX"},
        {&aborted, "Net_AbortedX"},
        {&inUse, "Net_BindAddressUnavailableX"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, c.exception->GetName());
}

TEST(Net_PackageTest, CountsUsersAndAGuardBalancesItsInit)
{
    // The test environment already holds one use, so the count is compared with its value on entry
    // and not with a fixed number.
    const int32_t users = Net_Package::GetUserCount();
    ASSERT_GE(users, 1);
    {
        // The guard's block ends before the second check, so its destructor has given the use back
        // by then.
        Net_PackageGuard guard;
        EXPECT_EQ(users + 1, Net_Package::GetUserCount());
    }
    EXPECT_EQ(users, Net_Package::GetUserCount());
}
