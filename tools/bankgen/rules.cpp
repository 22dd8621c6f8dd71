/*
 * Holds the official exam rules as id lists and expected counts, and turns them into one Rules
 * object on the first call of officialRules. checkBank compares the lists with each other, with
 * the bank and with the counts, so a changed list usually needs its counts changed too.
 */
#include "bankgen/rules.h"

namespace vexaro {

namespace {

constexpr int kTotal = 600;

// Group A (classes A1, A).
constexpr const char* kA =
    "1-13, 19-22, 24, 26-41, 43-49, 51-54, 56-57, 59, 63-77, 80-81, 87-88, 90-94, 96-100, "
    "102-103, 107, 109-111, 119, 123-126, 137-138, 140-142, 145-146, 151, 155, 163, 167, 178, "
    "182, 185, 187, 189, 191-195, 200, 206, 215, 219, 232-233, 240-242, 254-255, 257-261, "
    "303-307, 313-315, 317-318, 322-326, 329-330, 335, 345-351, 354, 360, 362, 364, 366-377, "
    "380-382, 386-387, 389-391, 393-395, 397-398, 400-401, 411-413, 415, 419, 422, 427, 430-435, "
    "437-442, 445, 450-452, 454-455, 457-461, 474-476, 478, 486-487, 490, 492, 495, 499-500, "
    "503-505, 507-509, 517, 520, 525, 527-529, 538-540, 543, 548, 553, 556, 559-560, 562, 565, "
    "567-568, 583, 592, 600";

// Group B1 (class B1): all of group A and these.
constexpr const char* kB1Extra =
    "55, 78, 82, 89, 108, 139, 157, 162, 165, 166, 266, 285, 332, 333, 334, 344, 355, 361, 383, "
    "384, 385, 388, 392, 396, 402, 405-410, 416, 418, 420, 421, 423-426, 436, 443, 446, 456, 477, "
    "479-483, 485";

// Critical questions of the full bank, of group B1 and of group A.
constexpr const char* kLiet =
    "19-28, 30, 32, 34-35, 47-48, 52-53, 55, 58, 63-68, 70-74, 85-93, 97-98, 102, 117, 163, 165, "
    "167, 197-198, 206, 215, 226, 234, 245-246, 252-255, 260";
// Must stay inside both kLiet and group B1, or checkBank refuses the bank.
constexpr const char* kLb1 =
    "19-22, 24, 26-28, 30, 47-48, 52-53, 63-65, 68, 70-74, 87, 89-92, 215, 254-255";
// Must stay inside both kLb1 and kA.
constexpr const char* kLa = "19-22, 24, 26-28, 30, 47-48, 52-53, 63-65, 68, 70-72";

// May share no id with the critical lists. Chapter 4, for example, holds 286-290 and 295-300,
// which gives its count of 11.
constexpr const char* kImg = "36-37, 227-231, 286-290, 295-600";

// A malformed list makes parse throw, so the error appears on first use.
Rules makeOfficial() {
    Rules r;
    r.total = kTotal;
    r.a = IdSet::parse(kA, kTotal);
    // The extra list alone is not group B1; group A is joined to it here.
    r.b1 = r.a | IdSet::parse(kB1Extra, kTotal);
    r.liet = IdSet::parse(kLiet, kTotal);
    r.lb1 = IdSet::parse(kLb1, kTotal);
    r.la = IdSet::parse(kLa, kTotal);
    r.img = IdSet::parse(kImg, kTotal);
    // Number, first id and last id of each chapter, without gaps from 1 to 600. The rows of counts
    // below follow the same order.
    r.chapters = {{1, 1, 180},   {2, 181, 205}, {3, 206, 263},
                  {4, 264, 300}, {5, 301, 485}, {6, 486, 600}};
    //           records img   a   b1 liet la lb1
    r.counts = {{180, 2, 100, 110, 47, 20, 27}, {25, 0, 10, 10, 2, 0, 0},
                {58, 5, 15, 15, 11, 0, 3},      {37, 11, 0, 2, 0, 0, 0},
                {185, 185, 90, 128, 0, 0, 0},   {115, 115, 35, 35, 0, 0, 0}};
    return r;
}

}  // namespace

const Rules& officialRules() {
    // Built once and kept until the program ends, so the reference stays valid for callers.
    static const Rules rules = makeOfficial();
    return rules;
}

}  // namespace vexaro
