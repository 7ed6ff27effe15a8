#include "platform/modRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/memory_registry.h"

namespace tavlo::test {
namespace {

using testing::_;
using testing::DoAll;
using testing::IsNull;
using testing::NotNull;
using testing::Pointee;
using testing::Return;
using testing::SetArgPointee;
using testing::StrEq;

class MockRegistryBackend : public RegistryBackend {
public:
    MOCK_METHOD(RegistryStatus, RegOpenKeyExA,
                (RegistryKey, const char*, std::uint32_t, std::uint32_t, RegistryKey*), (override));
    MOCK_METHOD(RegistryStatus, RegCreateKeyExA,
                (RegistryKey, const char*, std::uint32_t, char*, std::uint32_t, std::uint32_t,
                 void*, RegistryKey*, std::uint32_t*),
                (override));
    MOCK_METHOD(RegistryStatus, RegQueryValueExA,
                (RegistryKey, const char*, std::uint32_t*, std::uint32_t*, std::uint8_t*,
                 std::uint32_t*),
                (override));
    MOCK_METHOD(RegistryStatus, RegSetValueExA,
                (RegistryKey, const char*, std::uint32_t, std::uint32_t, const std::uint8_t*,
                 std::uint32_t),
                (override));
    MOCK_METHOD(RegistryStatus, RegCloseKey, (RegistryKey), (override));
};

constexpr RegistryKey kKey = 0x1234;

TEST(modRegistryCalls, PassTheFixedArguments) {
    testing::StrictMock<MockRegistryBackend> backend;
    modRegistry registry(backend);
    const DwordBytes bytes = {0x00, 0x3C, 0x02, 0x00};
    std::string written;

    EXPECT_CALL(backend, RegOpenKeyExA(kHkeyCurrentUser, StrEq("A\\B"), 0u, 0xF003Fu, NotNull()))
        .WillOnce(DoAll(SetArgPointee<4>(kKey), Return(0)));
    EXPECT_CALL(backend, RegCreateKeyExA(kHkeyCurrentUser, StrEq("A\\B"), 0u, IsNull(), 0u,
                                         0xF003Fu, IsNull(), NotNull(), _))
        .WillOnce(DoAll(SetArgPointee<7>(kKey + 4), Return(0)));
    EXPECT_CALL(backend, RegQueryValueExA(kKey, StrEq("State"), IsNull(), Pointee(4u),
                                          const_cast<std::uint8_t*>(registry.StateBytes().data()),
                                          Pointee(4u)))
        .WillOnce(Return(0));
    EXPECT_CALL(backend, RegSetValueExA(kKey, StrEq("State"), 0u, 4u, NotNull(), 4u))
        .WillOnce([&](auto, auto, auto, auto, const std::uint8_t* data, std::uint32_t size) {
            written.assign(reinterpret_cast<const char*>(data), size);
            return 0;
        });
    EXPECT_CALL(backend, RegCloseKey(kKey)).WillOnce(Return(0));

    EXPECT_EQ(registry.RegOpenKeyAll(kHkeyCurrentUser, "A\\B"), kKey);
    EXPECT_EQ(registry.RegCreateKeyAll(kHkeyCurrentUser, "A\\B"), kKey + 4);
    EXPECT_EQ(registry.RegQueryDword(kKey, "State"), 0);
    EXPECT_EQ(registry.RegSetDword(kKey, "State", bytes), 0);
    EXPECT_EQ(registry.RegCloseKey(kKey), 0);
    EXPECT_EQ(written, std::string("\x00\x3C\x02\x00", 4));
}

TEST(modRegistryCalls, AFailedOpenOrCreateGivesNoKeyAndStatusesPassThrough) {
    testing::NiceMock<MockRegistryBackend> backend;
    modRegistry registry(backend);
    // A handle left in the result by a failing call is not passed on.
    ON_CALL(backend, RegOpenKeyExA).WillByDefault(DoAll(SetArgPointee<4>(kKey), Return(5)));
    ON_CALL(backend, RegCreateKeyExA).WillByDefault(DoAll(SetArgPointee<7>(kKey), Return(5)));
    ON_CALL(backend, RegQueryValueExA).WillByDefault(Return(1018));
    ON_CALL(backend, RegSetValueExA).WillByDefault(Return(1009));

    EXPECT_EQ(registry.RegOpenKeyAll(kHkeyCurrentUser, "A"), kNoKey);
    EXPECT_EQ(registry.RegCreateKeyAll(kHkeyCurrentUser, "A"), kNoKey);
    EXPECT_EQ(registry.RegQueryDword(kKey, "State"), 1018);
    EXPECT_EQ(registry.RegSetDword(kKey, "State", {1, 2, 3, 4}), 1009);
}

constexpr const char* kPath = "Software\\Tavlo";

struct QueryCase {
    const char* name;
    std::optional<RegistryValue> value;  // State as stored; empty: no such value
    RegistryStatus status;
    DwordBytes bytes;
};

void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

const QueryCase kQueryCases[] = {
    {"Dword",
     RegistryValue{"State", kRegDword, {"\x00\x3C\x02\x00", 4}},
     0,
     {0x00, 0x3C, 0x02, 0x00}},
    {"BinaryOfFourBytes", RegistryValue{"State", kRegBinary, "\x01\x02\x03\x04"}, 0, {1, 2, 3, 4}},
    {"BinaryOfThreeBytes", RegistryValue{"State", kRegBinary, "\x0A\x0B\x0C"}, 0, {10, 11, 12, 0}},
    {"NoData", RegistryValue{"State", kRegBinary, ""}, 0, {0, 0, 0, 0}},
    {"ShortTextReadAsBytes", RegistryValue{"State", kRegSz, {"ab\0", 3}}, 0, {'a', 'b', 0, 0}},
    {"TextLongerThanFourBytes",
     RegistryValue{"State", kRegSz, {"abcdef\0", 7}},
     kErrorMoreData,
     {0, 0, 0, 0}},
    {"FiveBytes",
     RegistryValue{"State", kRegBinary, "\x01\x02\x03\x04\x05"},
     kErrorMoreData,
     {0, 0, 0, 0}},
    {"MissingValue", std::nullopt, kErrorFileNotFound, {0, 0, 0, 0}},
};

class modRegistryQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(modRegistryQuery, ReadsWhatFitsInFourBytes) {
    const QueryCase& c = GetParam();
    MemoryRegistry store;
    store.PutValue(kPath, "Full", kRegBinary, "\xFF\xFF\xFF\xFF");
    if (c.value) {
        store.PutValue(kPath, c.value->name, c.value->type, c.value->data);
    }
    modRegistry registry(store);
    const RegistryKey key = registry.RegOpenKeyAll(kHkeyCurrentUser, kPath);
    ASSERT_NE(key, kNoKey);
    // The bytes of an earlier query never show through.
    ASSERT_EQ(registry.RegQueryDword(key, "Full"), 0);

    EXPECT_EQ(registry.RegQueryDword(key, "State"), c.status);
    EXPECT_EQ(registry.StateBytes(), c.bytes);
    EXPECT_EQ(registry.RegCloseKey(key), 0);
    EXPECT_TRUE(store.EachKeyClosedOnce());
}

INSTANTIATE_TEST_SUITE_P(Values, modRegistryQuery, testing::ValuesIn(kQueryCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(modRegistryKeys, OpeningAMissingKeyGivesNoKeyAndCreatesNothing) {
    MemoryRegistry store;
    store.PutKey("Software");
    modRegistry registry(store);

    EXPECT_EQ(registry.RegOpenKeyAll(kHkeyCurrentUser, "Software\\Tavlo"), kNoKey);
    EXPECT_FALSE(store.HasKey("Software\\Tavlo"));
    EXPECT_EQ(store.openKeys(), 0u);
}

TEST(modRegistryKeys, CreateMakesTheParentsAndOpensAnExistingKey) {
    MemoryRegistry store;
    modRegistry registry(store);

    const RegistryKey made = registry.RegCreateKeyAll(kHkeyCurrentUser, "A\\B\\C");
    const RegistryKey again = registry.RegCreateKeyAll(kHkeyCurrentUser, "a\\b\\c");
    const RegistryKey opened = registry.RegOpenKeyAll(kHkeyCurrentUser, "A\\b\\C");

    ASSERT_NE(made, kNoKey);
    ASSERT_NE(again, kNoKey);
    ASSERT_NE(opened, kNoKey);
    EXPECT_NE(made, again);
    EXPECT_TRUE(store.HasKey("A\\B\\C"));
    for (const RegistryKey key : {made, again, opened}) {
        EXPECT_EQ(registry.RegCloseKey(key), 0);
    }
    EXPECT_TRUE(store.EachKeyClosedOnce());
    // A handle is good for one close only.
    EXPECT_EQ(registry.RegCloseKey(made), kErrorInvalidHandle);
    EXPECT_EQ(registry.RegQueryDword(made, "State"), kErrorInvalidHandle);
}

TEST(modRegistryKeys, RefusedOpensAndCreatesGiveNoKey) {
    MemoryRegistry store;
    store.PutKey(kPath);
    store.RefuseOpen(kErrorAccessDenied);
    store.RefuseCreate(kErrorAccessDenied);
    modRegistry registry(store);

    EXPECT_EQ(registry.RegOpenKeyAll(kHkeyCurrentUser, kPath), kNoKey);
    EXPECT_EQ(registry.RegCreateKeyAll(kHkeyCurrentUser, kPath), kNoKey);
    EXPECT_EQ(store.openKeys(), 0u);
}

TEST(modRegistrySet, WritesADwordInPlaceOfAValueOfAnotherType) {
    MemoryRegistry store;
    store.PutValue(kPath, "State", kRegSz, {"enabled\0", 8});
    modRegistry registry(store);
    const RegistryKey key = registry.RegCreateKeyAll(kHkeyCurrentUser, kPath);
    ASSERT_NE(key, kNoKey);

    // Names match in any letter case and keep the one they were first given.
    EXPECT_EQ(registry.RegSetDword(key, "STATE", {0x00, 0x3C, 0x02, 0x00}), 0);
    EXPECT_EQ(registry.RegQueryDword(key, "state"), 0);
    EXPECT_EQ(registry.StateBytes(), (DwordBytes{0x00, 0x3C, 0x02, 0x00}));
    registry.RegCloseKey(key);

    EXPECT_EQ(store.Value(kPath, "State"),
              (RegistryValue{"State", kRegDword, {"\x00\x3C\x02\x00", 4}}));
}

TEST(modRegistrySet, ARefusedWriteChangesNothing) {
    MemoryRegistry store;
    store.PutValue(kPath, "State", kRegDword, {"\x01\x3C\x02\x00", 4});
    store.RefuseWrite(kErrorAccessDenied);
    modRegistry registry(store);
    const RegistryKey key = registry.RegOpenKeyAll(kHkeyCurrentUser, kPath);

    EXPECT_EQ(registry.RegSetDword(key, "State", {0x00, 0x3C, 0x02, 0x00}), kErrorAccessDenied);
    registry.RegCloseKey(key);

    EXPECT_EQ(store.Value(kPath, "State"),
              (RegistryValue{"State", kRegDword, {"\x01\x3C\x02\x00", 4}}));
}

TEST(modRegistryFailures, AnUnreachableRegistryIsThrownNotReported) {
    for (const RegistryCall call :
         {RegistryCall::Open, RegistryCall::Create, RegistryCall::Query, RegistryCall::Set}) {
        SCOPED_TRACE(testing::PrintToString(call));
        MemoryRegistry store;
        store.PutKey(kPath);
        store.MakeUnreachable(call);
        modRegistry registry(store);
        const auto run = [&] {
            switch (call) {
                case RegistryCall::Open:
                    registry.RegOpenKeyAll(kHkeyCurrentUser, kPath);
                    break;
                case RegistryCall::Create:
                    registry.RegCreateKeyAll(kHkeyCurrentUser, kPath);
                    break;
                case RegistryCall::Query:
                    registry.RegQueryDword(kHkeyCurrentUser, "State");
                    break;
                default:
                    registry.RegSetDword(kHkeyCurrentUser, "State", {0, 0, 0, 0});
                    break;
            }
        };
        EXPECT_THROW(run(), RegistryUnavailable);
    }
}

}  // namespace
}  // namespace tavlo::test
