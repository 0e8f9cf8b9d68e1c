/*
 * Runs hand-written command lists through the interpreter and compares the order in which handlers
 * were called. The fixture builds one table for display lists and one for RDP commands; their
 * recording handlers append to `seen`, while the control handlers move the command pointer. Tests
 * write commands into a 64 KB image with put() and start the walk with list(), which gives the
 * host pointer for the same offset. They cover calls, branches and ends, the extended opcode, the
 * limits that stop a runaway list, and RDP commands cut across several buffers.
 */
#include "tessera/gbi/interpreter.hpp"

#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

std::vector<uint32_t> seen;  // first words of the commands the handlers ran, in order

void record(State*, const GBIInstruction** command) { seen.push_back((*command)->w0); }
void recordLastWord(State*, const GBIInstruction** command) {
    // The last word of a 22-word command, which only a complete command holds.
    seen.push_back((*command)->w0);
    // Index 21 is 168 bytes beyond the first word, so a command that arrived in pieces must be
    // joined in one contiguous block before its handler runs.
    seen.push_back((*command)[21].w1);
}
// Turns an offset in emulated memory into a host pointer to the command stored there.
GBIInstruction* at(State* state, uint32_t offset) { return reinterpret_cast<GBIInstruction*>(state->rdram + offset); }
// Points one command before the target because the interpreter steps forward after each handler:
// for 0x200 the pointer is left at 0x1F8 and the step lands on 0x200.
void branch(State* state, const GBIInstruction** command) { *command = at(state, (*command)->w1) - 1; }
// Pushes the call command itself, not the one after it, since the step after end() moves past it.
// When the return stack is full the push fails, and the null pointer ends the list.
void call(State* state, const GBIInstruction** command) {
    if (!state->pushReturnAddress(*command)) {
        *command = nullptr;
        return;
    }
    branch(state, command);
}
// The popped pointer is the call command, and the interpreter's step then continues behind it.
// With no call open, the list is over.
void end(State* state, const GBIInstruction** command) { *command = state->popReturnAddress(); }
// Replaces the opcode byte by 0xE0 and keeps the low 24 bits, so 0xDE000005 is recorded as
// 0xE0000005 and cannot be confused with an entry made by record().
void extended(State*, const GBIInstruction** command) { seen.push_back(0xE0000000 | ((*command)->w0 & 0xFFFFFF)); }

class InterpreterTest : public ::testing::Test {
protected:
    InterpreterTest() : ram(0x10000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        seen.clear();
        workload.reset();
        state.setWorkload(&workload);
        interpreter.setState(&state);
        // Handlers are indexed by the top byte of the first word, so 0x01000010 goes to entry
        // 0x01.
        table.handlers[0x01] = record;
        table.handlers[0x06] = call;
        table.handlers[0x07] = branch;
        table.handlers[0xDF] = end;
        interpreter.currentGBI = &table;
        interpreter.extendedHandler = extended;
        rdpTable.handlers[0x29] = record;
        rdpTable.handlers[0x24] = record;
        rdpTable.handlers[0x0F] = recordLastWord;
        // RDP commands are dispatched through a table of their own, apart from the display list
        // opcodes above.
        state.rdp->commandListHandlers = &rdpTable;
    }

    // Writes the commands one after another, 8 bytes each, in host byte order.
    void put(uint32_t offset, std::initializer_list<GBIInstruction> commands) {
        for (const GBIInstruction& command : commands) {
            std::memcpy(&ram[offset], &command, sizeof(command));
            offset += 8;
        }
    }
    const GBIInstruction* list(uint32_t offset) { return reinterpret_cast<const GBIInstruction*>(&ram[offset]); }

    // Members are initialised in the order of declaration, and `state` takes pointers to `ram` and
    // `interrupts`, so both must stand before it.
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
    Interpreter interpreter;
    GBI table, rdpTable;
};

TEST_F(InterpreterTest, DisplayListsCallBranchAndEnd) {
    // The words 0x01000099, here behind the branch and below behind the final end, must never be
    // recorded; one in `seen` would mean that the walk ran on.
    put(0x100, {{0x01000001, 0}, {0x06000000, 0x200}, {0x01000002, 0}, {0x07000000, 0x300}, {0x01000099, 0}});
    put(0x200, {{0x01000010, 0}, {0x06000000, 0x280}, {0x01000011, 0}, {0xDF000000, 0}});
    put(0x280, {{0x01000020, 0}, {0xDF000000, 0}});
    // 0x55 has no handler in the table and is passed over without ending the list.
    put(0x300, {{0x01000030, 0}, {0x55000000, 0}, {0xDF000000, 0}, {0x01000099, 0}});
    interpreter.runDisplayList(0x100, list(0x100));
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x01000001, 0x01000010, 0x01000020, 0x01000011, 0x01000002, 0x01000030}));
    EXPECT_TRUE(state.returnStack.empty());
    // The address stays that of the list's start, whatever calls and branches were followed.
    EXPECT_EQ(state.displayListAddress, 0x100u);
    EXPECT_EQ(state.displayListCounter, 1u);
    EXPECT_FALSE(state.ramCheckPending);

    // The extended opcode takes its commands away from the table.
    seen.clear();
    put(0x400, {{0x01000001, 0}, {0xDE000005, 0}, {0xDF000000, 0}});
    // 0x01 now goes to the extended handler, while 0xDE has no entry in the table and leaves no
    // trace.
    state.extendedOpcode = 0x01;
    interpreter.runDisplayList(0x400, list(0x400));
    EXPECT_EQ(seen, (std::vector<uint32_t>{0xE0000001}));
    seen.clear();
    // Moving the extended opcode gives 0x01 back to the table.
    state.extendedOpcode = 0xDE;
    interpreter.runDisplayList(0x400, list(0x400));
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x01000001, 0xE0000005}));

    // No microcode: the list is not walked, but it still counts.
    seen.clear();
    interpreter.currentGBI = nullptr;
    interpreter.runDisplayList(0x400, list(0x400));
    EXPECT_TRUE(seen.empty());
    // One run above the first clear, two with an extended opcode and this one make four.
    EXPECT_EQ(state.displayListCounter, 4u);
}

TEST_F(InterpreterTest, ListsEndWhereEmulatedMemoryEnds) {
    // A call that calls itself stops at the return stack's cap; a list without an end stops at
    // the end of emulated memory with one message.
    put(0x100, {{0x06000000, 0x100}});
    testing::internal::CaptureStderr();
    interpreter.runDisplayList(0x100, list(0x100));
    // The stack is left full when the refused call ends the list; nothing unwinds it at that
    // point. This kind of stop prints no message.
    EXPECT_EQ(state.returnStack.size(), State::ReturnStackLimit);
    // The two commands fill the last 16 bytes of the 0x10000-byte image, so the step after the
    // second one leaves memory.
    put(0xFFF0, {{0x01000001, 0}, {0x01000002, 0}});
    interpreter.runDisplayList(0xFFF0, list(0xFFF0));
    // The branch enters at the last command, so only 0x01000002 is recorded again. The message
    // still names 0x500, where the list started.
    put(0x500, {{0x07000000, 0xFFF8}});
    interpreter.runDisplayList(0x500, list(0x500));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "Display list at 0x0000FFF0 left emulated memory and was ended.\n"
                        "Display list at 0x00000500 left emulated memory and was ended.\n");
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x01000001, 0x01000002, 0x01000002}));
}

TEST_F(InterpreterTest, ListsEndAfterTheirCommandBudget) {
    // A branch to itself never ends by itself; a loop over a command ends after the budget.
    struct Case {
        const char* name;
        uint64_t budget;
        size_t recorded;
    };
    const Case cases[] = {
        {"a small budget", 9, 5},  // five recorded commands and four branches
        {"the default budget", Interpreter::DefaultCommandBudget, size_t(Interpreter::DefaultCommandBudget / 2)},
    };
    // The loop alternates a recorded command with a branch, so a budget of 9 records 5 commands
    // and the default budget records half of its count.
    put(0x100, {{0x01000001, 0}, {0x07000000, 0x100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        interpreter.commandBudget = c.budget;
        testing::internal::CaptureStderr();
        interpreter.runDisplayList(0x100, list(0x100));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Display list at 0x00000100 ran more than " + std::to_string(c.budget) + " commands and was ended.\n");
        EXPECT_EQ(seen.size(), c.recorded);
    }
    // The budget is per list: the next one starts with all of it.
    seen.clear();
    // The list has exactly three commands including its end, so using up the whole budget is still
    // silent; only going past it is reported.
    interpreter.commandBudget = 3;
    put(0x200, {{0x01000001, 0}, {0x01000002, 0}, {0xDF000000, 0}});
    testing::internal::CaptureStderr();
    interpreter.runDisplayList(0x200, list(0x200));
    interpreter.runDisplayList(0x200, list(0x200));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Two recorded commands in each of the two runs. A budget carried over would have cut the
    // second run short.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(InterpreterTest, RdpCommandsSplitAcrossListsRunOnce) {
    put(0x100, {{0x29000001, 0}, {0x29000002, 0}});
    const uint8_t* bytes = &ram[0x100];
    // Cut three bytes into the second command.
    interpreter.runRDPCommands(0x100, bytes, bytes + 11);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x29000001}));
    // The address advances with the bytes: 0x100 + 11 is 0x10B.
    interpreter.runRDPCommands(0x10B, bytes + 11, bytes + 16);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x29000001, 0x29000002}));

    // A 22-word triangle over three lists, followed by a two-word texture rectangle.
    seen.clear();
    std::vector<GBIInstruction> triangle(22, GBIInstruction{0x0F000000, 0});
    triangle[21].w1 = 0xABCDEF;
    for (size_t i = 0; i < triangle.size(); i++) std::memcpy(&ram[0x1000 + 8 * i], &triangle[i], 8);
    // The triangle takes 22 * 8 = 176 bytes, so these words start at 0x10B0. 0x12345678 is the
    // second word of the rectangle and not a command.
    put(0x1000 + 22 * 8, {{0x24000007, 0}, {0x12345678, 0}, {0x29000003, 0}});
    const uint8_t* start = &ram[0x1000];
    interpreter.runRDPCommands(0x1000, start, start + 40);
    // The cuts fall after 5 words and after 12.5 words, so the second one also splits a word in
    // half.
    interpreter.runRDPCommands(0x1028, start + 40, start + 100);
    EXPECT_TRUE(seen.empty());
    interpreter.runRDPCommands(0x1064, start + 100, start + 22 * 8 + 24);
    // The triangle leaves two entries, its first word and its last, and the rectangle only its
    // first.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x0F000000, 0xABCDEF, 0x24000007, 0x29000003}));

    // Without an end nothing runs.
    seen.clear();
    interpreter.runRDPCommands(0x100, bytes, nullptr);
    EXPECT_TRUE(seen.empty());
}

} // namespace
