/*
 * Drives an OleObject against a fake dispatch and checks both directions: what call reaches the
 * dispatch, and what the caller gets back for a given result code and variant. A test first
 * installs an answer on the fake, then uses the wrapper, then inspects what the fake recorded,
 * such as the last call, the journal or the lookups. Failed reads give a plain failure value,
 * while values that arrive but cannot be converted raise an OleError. The fixture's tests share
 * one setup of fake and object; the dump test builds its own because it needs type information.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "gaming/client/flashplayer/FakeAutomation.h"
#include "gaming/client/flashplayer/OleObject.h"

using namespace gaming::client;
using namespace gaming::client::ole;
using fakeole::FakeDispatch;

namespace {

struct OleObjectTest : ::testing::Test {
    // Shared with the automation object made in SetUp, so an answer installed later in a test
    // still reaches the wrapper. Each test gets a new fixture, so recorded calls and reference
    // counts start afresh.
    std::shared_ptr<FakeDispatch> fake = std::make_shared<FakeDispatch>();
    std::unique_ptr<OleObject> object;

    void SetUp() override { object = std::make_unique<OleObject>(std::make_shared<OleAutomation>(fake)); }

    // Every property read answers with this variant (or fails with hr).
    void readGives(Variant v, HResult hr = S_OK) {
        // Captured by copy, because the answer runs long after this helper's parameters are gone.
        fake->answer = [v, hr](const fakeole::Call&, Variant* result) {
            // On a failing code the result is left untouched, and a call that wants no result may
            // bring no place to write to.
            if (result && hr == S_OK) *result = v;
            return hr;
        };
    }
};

TEST_F(OleObjectTest, FailedReadsGiveTheirFailureValues) {
    readGives(Variant(), DISP_E_MEMBERNOTFOUND);
    EXPECT_FALSE(object->getVariantProperty(5).has_value());
    // The failure value is not distinct from real data: a stored true also reads as -1, as the
    // conversion cases below show. A caller who must tell them apart needs getVariantProperty,
    // which gives none on failure.
    EXPECT_EQ(object->getIntegerProperty(5), -1);
    EXPECT_FALSE(object->getBooleanProperty(5));
    EXPECT_EQ(object->getFloatProperty(5), 0.0f);
    EXPECT_EQ(object->getStringProperty(5), "");
    EXPECT_EQ(object->getObjectProperty(5), nullptr);
    EXPECT_EQ(object->getAutomationProperty(5), nullptr);
    // A read is a property get by id with no arguments at all.
    const auto& c = fake->last();
    EXPECT_EQ(c.dispId, 5);
    EXPECT_EQ(c.flags, DISPATCH_PROPERTYGET);
    EXPECT_TRUE(c.params.args.empty());
    EXPECT_TRUE(c.params.namedArgs.empty());
    EXPECT_TRUE(c.wantsResult);
}

TEST_F(OleObjectTest, SuccessOtherThanSOkCountsAsFailure) {
    // S_FALSE is a COM success code, so a test for non-negative codes would let it through. The
    // expected -1 shows that the wrapper compares with S_OK itself.
    readGives(Variant::fromInt(7), S_FALSE);
    EXPECT_EQ(object->getIntegerProperty(1), -1);
}

struct ConversionCase {
    Variant value;
    int32_t asInt;
    std::string asString;
};

TEST_F(OleObjectTest, TypedReadsConvertOtherKinds) {
    // True becomes -1 because that is how OLE automation stores it. Blanks around a number are
    // ignored for the integer but kept in the string. A tie goes to the even neighbour: 2.5 gives
    // 2, where rounding half up would give 3.
    const ConversionCase cases[] = {
        {Variant::fromInt(42), 42, "42"},          {Variant::fromString("42"), 42, "42"},
        {Variant::fromString(" 17 "), 17, " 17 "}, {Variant::fromBool(true), -1, "-1"},
        {Variant::fromFloat(2.5f), 2, "2.5"},  // even rounding
        {Variant::fromFloat(3.5f), 4, "3.5"},
    };
    for (const auto& c : cases) {
        readGives(c.value);
        EXPECT_EQ(object->getIntegerProperty(1), c.asInt) << c.value.toDebugString();
        EXPECT_EQ(object->getStringProperty(1), c.asString) << c.value.toDebugString();
    }
}

TEST_F(OleObjectTest, UnconvertibleValuesRaiseWithTheConversionResult) {
    // The read itself succeeds here, so the failure lies in the conversion and must raise rather
    // than give -1.
    readGives(Variant::fromString("forty-two"));
    try {
        object->getIntegerProperty(1);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::VariantNotConvertible);
        EXPECT_EQ(e.getHResult(), DISP_E_TYPEMISMATCH);
    }
    // Digits alone are not enough: 99999999999 is above the 32-bit maximum of 2147483647, so the
    // code is overflow and not type mismatch.
    readGives(Variant::fromString("99999999999"));
    try {
        object->getIntegerProperty(1);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getHResult(), DISP_E_OVERFLOW);
    }
}

TEST_F(OleObjectTest, EmptyValueRaisesFromEveryTypedReadButNotFromTheVariantRead) {
    readGives(Variant());
    auto v = object->getVariantProperty(1);
    // A successful read of an empty value is a present variant that is empty, unlike a failed
    // read, which gives no variant.
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(v->isEmpty());
    auto expectEmptyError = [](auto&& read) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const OleError& e) {
            EXPECT_EQ(e.getKind(), OleError::Kind::VariantNotConvertible);
            // Emptiness has its own code, -1, which sets it apart from the type mismatch raised
            // for text that is no number.
            EXPECT_EQ(e.getHResult(), -1);
        }
    };
    expectEmptyError([&] { object->getIntegerProperty(1); });
    expectEmptyError([&] { object->getBooleanProperty(1); });
    expectEmptyError([&] { object->getFloatProperty(1); });
    expectEmptyError([&] { object->getStringProperty(1); });
    expectEmptyError([&] { object->getObjectProperty(1); });
}

TEST_F(OleObjectTest, WritesPutByValueUnlessTheVariantIsByReference) {
    fake->answer = [](const fakeole::Call&, Variant*) { return S_OK; };
    EXPECT_TRUE(object->setIntegerProperty(9, 3));
    EXPECT_EQ(fake->last().flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(fake->last().params.args.size(), 1u);
    EXPECT_EQ(fake->last().params.args[0], Variant::fromInt(3));
    // Automation requires the new value of a property put to be a named argument with this
    // reserved id.
    EXPECT_EQ(fake->last().params.namedArgs, std::vector<int32_t>{DISPID_PROPERTYPUT});

    auto target = std::make_shared<Variant>(Variant::fromInt(3));
    // The kind of the variant alone picks the flag: the same number 3 went out as a plain put
    // above and goes out as a put by reference here.
    EXPECT_TRUE(object->setVariantProperty(9, Variant::byReference(target)));
    EXPECT_EQ(fake->last().flags, DISPATCH_PROPERTYPUTREF);

    EXPECT_TRUE(object->setBooleanProperty(9, true));
    EXPECT_EQ(fake->last().params.args[0], Variant::fromBool(true));
    EXPECT_TRUE(object->setFloatProperty(9, 1.5f));
    EXPECT_EQ(fake->last().params.args[0], Variant::fromFloat(1.5f));
    EXPECT_TRUE(object->setStringProperty(9, "x"));
    EXPECT_EQ(fake->last().params.args[0], Variant::fromString("x"));
    // Back to the plain flag, so the earlier write by reference has left no state behind.
    EXPECT_EQ(fake->last().flags, DISPATCH_PROPERTYPUT);
}

TEST_F(OleObjectTest, WriteSucceedsOnlyOnSOk) {
    // S_FALSE is in the list for the same reason as with reads: a write reports success for S_OK
    // alone.
    for (HResult hr : {S_FALSE, E_FAIL, DISP_E_MEMBERNOTFOUND}) {
        fake->answer = [hr](const fakeole::Call&, Variant*) { return hr; };
        EXPECT_FALSE(object->setIntegerProperty(9, 1)) << hr;
    }
}

TEST_F(OleObjectTest, MethodArgumentsTravelLastFirstWithoutNames) {
    fake->answer = [](const fakeole::Call&, Variant* r) {
        if (r) *r = Variant::fromString("done");
        return S_OK;
    };
    // Passed in call order as 0, then the text. Automation expects the reverse, so the text must
    // arrive at index 0 and the number at index 1.
    auto result = object->invoke(142, {Variant::fromInt(0), Variant::fromString("file:///m.dat")});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->getString(), "done");
    const auto& c = fake->last();
    EXPECT_EQ(c.flags, DISPATCH_METHOD);
    EXPECT_TRUE(c.params.namedArgs.empty());
    ASSERT_EQ(c.params.args.size(), 2u);
    EXPECT_EQ(c.params.args[0], Variant::fromString("file:///m.dat"));
    EXPECT_EQ(c.params.args[1], Variant::fromInt(0));
    EXPECT_TRUE(c.wantsResult);

    // Same method id, but the dispatch is told that no result is wanted.
    object->invokeNoReply(142, {Variant::fromInt(1)});
    EXPECT_FALSE(fake->last().wantsResult);
}

TEST_F(OleObjectTest, FailedCallsGiveNoneOrRaiseWithTheirResultCode) {
    fake->answer = [](const fakeole::Call&, Variant*) { return DISP_E_EXCEPTION; };
    // The optional return can express failure, so the code is dropped. invokeNoReply returns
    // nothing to test and therefore raises, carrying the code.
    EXPECT_FALSE(object->invoke(3).has_value());
    try {
        object->invokeNoReply(3);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::ActionNotPerformed);
        EXPECT_EQ(e.getHResult(), DISP_E_EXCEPTION);
    }
}

TEST_F(OleObjectTest, EveryCallByNameLooksTheNameUpRightBefore) {
    fake->names = {{"Width", 40}, {"Height", 41}};
    readGives(Variant::fromInt(800));
    EXPECT_EQ(object->getWidth(), 800);
    EXPECT_EQ(object->getWidth(), 800);
    EXPECT_TRUE(object->setHeight(600));
    // The second getWidth looks the name up again, so ids are not cached between calls. A cache
    // would drop the third entry and break this exact order.
    EXPECT_EQ(fake->journal, (std::vector<std::string>{"lookup Width", "invoke 40", "lookup Width",
                                                       "invoke 40", "lookup Height", "invoke 41"}));
    for (const auto& [name, lcid] : fake->lookups) EXPECT_EQ(lcid, LOCALE_USER_DEFAULT);
}

TEST_F(OleObjectTest, UnknownNameRaisesAndMakesNoCall) {
    EXPECT_THROW(object->getIntegerProperty(std::string("Nothing")), OleError);
    EXPECT_THROW(object->setStringProperty(std::string("Nothing"), "x"), OleError);
    EXPECT_THROW(object->invokeNoReply(std::string("Nothing")), OleError);
    // The lookup fails first, so neither the read, the write nor the method call gets as far as
    // the dispatch.
    EXPECT_TRUE(fake->calls.empty());
    try {
        object->getDispID("Nothing");
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::UnknownName);
        EXPECT_EQ(e.getHResult(), DISP_E_UNKNOWNNAME);
    }
}

TEST_F(OleObjectTest, OwnedWrapperReleasesOnceNestedWrapperNever) {
    auto info = std::make_shared<MemberTypeInfo>(std::vector<VarDesc>{}, std::vector<FuncDesc>{});
    auto nested = std::make_shared<FakeDispatch>();
    // Gives the nested object type information whose reference count can be watched as well.
    nested->typeInfo = info;
    EXPECT_EQ(fake->refs, 1);  // taken by the automation object
    readGives(Variant::fromDispatch(nested));

    auto child = object->getObjectProperty(12);
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->isOwned());
    EXPECT_EQ(nested->refs, 1);
    EXPECT_EQ(info->getRefCount(), 1u);
    // Disposing a wrapper that is not owned leaves both counts at 1; releasing here would lower
    // them.
    child->dispose();
    EXPECT_EQ(nested->refs, 1);
    EXPECT_EQ(info->getRefCount(), 1u);

    object->dispose();
    EXPECT_EQ(fake->refs, 0);
    // A repeated dispose must not release again, or the count would fall to -1.
    object->dispose();
    EXPECT_EQ(fake->refs, 0);
    EXPECT_TRUE(object->isDisposed());
}

TEST_F(OleObjectTest, ObjectValueWithoutInterfaceRaisesNoInterface) {
    // The variant has the right kind but holds a null pointer, so this is a missing interface and
    // not a conversion error. No call failed, hence the code 0.
    readGives(Variant::fromDispatch(nullptr));
    try {
        object->getObjectProperty(12);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::NoInterface);
        EXPECT_EQ(e.getHResult(), 0);
    }
    // An integer is the wrong kind altogether, which gives the other error.
    readGives(Variant::fromInt(3));
    try {
        object->getAutomationProperty(12);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::VariantNotConvertible);
    }
}

TEST(OleObjectDumpTest, ListsPropertiesAndMethodsWithEveryParameterFollowedByASeparator) {
    auto fake = std::make_shared<FakeDispatch>();
    fake->typeInfo = std::make_shared<MemberTypeInfo>(
        std::vector<VarDesc>{{1, "Movie"}, {2, "Quality"}},
        std::vector<FuncDesc>{{3, "Pan", {"a", "b"}, DISPATCH_METHOD}, {4, "Play", {}, DISPATCH_METHOD}});
    OleObject object(std::make_shared<OleAutomation>(fake));
    std::ostringstream out;
    object.dump(out);
    // The separator follows the last parameter too, giving "b, )", and a blank line closes each
    // section. The text is compared whole, so tidying the format breaks this test.
    EXPECT_EQ(out.str(), "Properties:\nMovie\nQuality\n\nMethods:\nPan(a, b, )\nPlay()\n\n");

    // With no type information set, the headings and blank lines are still printed.
    OleObject bare(std::make_shared<OleAutomation>(std::make_shared<FakeDispatch>()));
    std::ostringstream none;
    bare.dump(none);
    EXPECT_EQ(none.str(), "Properties:\n\nMethods:\n\n");
}

}  // namespace
