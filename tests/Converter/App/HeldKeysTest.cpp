/*
 * Checks which of five held-key commands (Pan, PanH, PanV, Zoom, Rotate) are active for a given
 * set of keys. A test fills a KeyBindings with the defaults, changes it where needed, and passes
 * it to ExpectHeld with the keys that are down. Ask installs a HeldInput holding those keys as the
 * input source and puts the five questions to it, and ExpectHeld compares the answers one by one.
 * No real keyboard state takes part.
 */
#include "HeldKeys.h"

#include "FWInputSource.h"
#include "KeyBindings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace {

constexpr int32_t kRightButton = 2;
constexpr int32_t kShift = 16;
constexpr int32_t kCtrl = 17;
constexpr int32_t kSpace = 32;
constexpr int32_t kF1 = 112;

// Holds the keys a test names; nothing else is down.
class HeldInput : public FWInputSource {
public:
    explicit HeldInput(std::initializer_list<int32_t> keys) : fDown(keys) {}
    // 0x8000 sets the top bit, the one Windows uses for a key that is down, so the value is
    // negative as an int16_t.
    int16_t AsyncKeyState(int32_t key) override { return fDown.count(key) ? int16_t(0x8000) : 0; }
    int16_t KeyState(int32_t key) override { return AsyncKeyState(key); }
    void GetMousePosition(int32_t& x, int32_t& y) override { x = y = 0; }
    void SetMousePosition(int32_t, int32_t) override {}
    int64_t Milliseconds() override { return 0; }
    void Wait() override {}

private:
    std::set<int32_t> fDown;
};

struct Held {
    bool pan, panH, panV, zoom, rotate;
};

Held Ask(const KeyBindings& b, std::initializer_list<int32_t> keys)
{
    HeldInput input(keys);
    // Declared after input, so the scope ends before the object it points to is destroyed.
    FWInputSourceScope scope(&input);
    return {IsPanKeyDown(b), IsPanHKeyDown(b), IsPanVKeyDown(b), IsZoomKeyDown(b),
            IsRotateKeyDown(b)};
}

void ExpectHeld(const KeyBindings& b, std::initializer_list<int32_t> keys, Held expected)
{
    const Held h = Ask(b, keys);
    EXPECT_EQ(h.pan, expected.pan) << "Pan";
    EXPECT_EQ(h.panH, expected.panH) << "PanH";
    EXPECT_EQ(h.panV, expected.panV) << "PanV";
    EXPECT_EQ(h.zoom, expected.zoom) << "Zoom";
    EXPECT_EQ(h.rotate, expected.rotate) << "Rotate";
}

TEST(HeldKeysTest, BuiltInCombinations)
{
    KeyBindings b;
    SetDefaultKeyBindings(b);
    ExpectHeld(b, {}, {false, false, false, false, false});
    ExpectHeld(b, {kSpace}, {true, false, false, false, false});
    ExpectHeld(b, {kSpace, 'X'}, {true, true, false, false, false});
    ExpectHeld(b, {'X'}, {false, false, false, false, false});
    ExpectHeld(b, {kSpace, 'Y'}, {true, false, true, false, false});
    ExpectHeld(b, {kSpace, kCtrl}, {true, false, false, true, false});
    ExpectHeld(b, {'O', kSpace}, {true, false, false, false, true});
    // The built-in Rotate is O alone: the stored Ctrl and Shift take no part.
    ExpectHeld(b, {'O', kCtrl, kShift}, {false, false, false, false, true});
}

TEST(HeldKeysTest, StoredKeysWithoutExtraKeysUseTheFirstKeyOnly)
{
    KeyBindings b;
    SetDefaultKeyBindings(b);
    b.useBuiltInKeys = 0;
    b.extraKeyMask = 0;
    // Space is the first key of four commands, so with the extra keys out of play it activates
    // those four at once.
    ExpectHeld(b, {kSpace}, {true, true, true, true, false});
    ExpectHeld(b, {'O'}, {false, false, false, false, true});
    ExpectHeld(b, {'X', 'Y', kCtrl}, {false, false, false, false, false});
}

TEST(HeldKeysTest, ExtraKeysTakePartByTheirBits)
{
    KeyBindings b;
    SetDefaultKeyBindings(b);
    b.useBuiltInKeys = 0;
    // Command k has bit 2k for its second key and 2k + 1 for its third: PanH is command 1 (bit 2),
    // Rotate is command 4 (bits 8 and 9).
    b.extraKeyMask = (1 << 2) | (1 << 8) | (1 << 9);  // PanH's second, Rotate's second and third
    ExpectHeld(b, {kSpace}, {true, false, true, true, false});
    ExpectHeld(b, {kSpace, 'X'}, {true, true, true, true, false});
    ExpectHeld(b, {'O', kCtrl}, {false, false, false, false, false});
    ExpectHeld(b, {'O', kCtrl, kShift}, {false, false, false, false, true});
}

TEST(HeldKeysTest, ACommandOnF1IsActiveWhileTheRightButtonIsHeld)
{
    KeyBindings b;
    SetDefaultKeyBindings(b);
    b.useBuiltInKeys = 0;
    b.extraKeyMask = 0;
    // Three keys are stored per command, so command 4 begins at 3 * 4 = 12.
    b.keys[12] = int8_t(kF1);  // Rotate's first key
    ExpectHeld(b, {kRightButton}, {false, false, false, false, true});
    ExpectHeld(b, {kF1}, {false, false, false, false, true});
    ExpectHeld(b, {}, {false, false, false, false, false});
}

}  // namespace
