// The path step written as the plain state machine: one table lookup and one action per
// byte, nothing skipped ahead. Tests and the fuzzer hold the fast step in Json.cpp to
// the same results, window, error and position alike.
#pragma once

#include "Json.h"

#include <cstring>

namespace sqlbridge::reference {

// Narrows jp.value and jp.length to the wanted part. A null key makes the low 32 bits of keylen a
// signed element index; the key "." only trims whitespace. A plain miss leaves length 0 and error
// null.
inline void extract(JsonParser& jp, const char* key, uint64_t keylen) {
    jp.error = nullptr;
    if (jp.length == 0) return;
    const auto* p = reinterpret_cast<const unsigned char*>(jp.value);
    const uint64_t n = jp.length;
    if (key != nullptr && keylen == 1 && key[0] == '.') {
        auto space = [](unsigned c) { return c == 9 || c == 10 || c == 13 || c == 32; };
        while (jp.length > 0 && space(static_cast<unsigned char>(jp.value[0]))) {
            ++jp.value;
            --jp.length;
        }
        while (jp.length > 0 && space(static_cast<unsigned char>(jp.value[jp.length - 1]))) --jp.length;
        return;
    }
    // With a key, 1 means still looking and 0 means the next item is the value. With an index it
    // counts the elements left to pass, so a negative one never reaches 0.
    int64_t countdown = key ? 1 : static_cast<int32_t>(static_cast<uint32_t>(keylen));
    const uint64_t klen = key ? keylen : 0;
    const ActionTable* table = &gostruct;
    int64_t depth = 0;
    int utf8left = 0;
    const unsigned char* valueStart = nullptr;
    const unsigned char* candStart = p;

    // Open calls this before raising depth, and Close lowers depth before calling end, so a nested
    // container is one item at depth 1 and its contents are not counted.
    auto start = [&](uint64_t i) {
        if (depth != 1) return;
        if (countdown == 0) valueStart = p + i;
        else if (countdown == 1 && klen != 0) candStart = p + i;
        else --countdown;
    };
    auto end = [&](uint64_t i, bool inclusive) {
        if (depth != 1) return false;
        // For index 1 in [5,6], the start of 5 already brings countdown to 0; the null valueStart
        // keeps its end from returning 5.
        if (valueStart && countdown == 0) {
            jp.value = reinterpret_cast<const char*>(valueStart);
            jp.length = static_cast<uint64_t>(p + i + (inclusive ? 1 : 0) - valueStart);
            return true;
        }
        if (klen != 0) {
            // Leaves out both quotes: in {"ab":7} the key opens at 1 and closes at 4, so 4 - 1 - 1
            // = 2.
            const auto inner = static_cast<uint64_t>(p + i - candStart - 1);
            countdown = (inner == klen && std::strncmp(reinterpret_cast<const char*>(candStart + 1), key, klen) == 0)
                            ? 0 : 1;
        }
        return false;
    };

    for (uint64_t i = 0; i < n; ++i) {
    again:
        switch ((*table)[p[i]]) {
        case Action::Reject:
            jp.error = jp.value;
            jp.errorpos = i;
            jp.length = 0;
            return;
        case Action::Skip: break;
        case Action::Open: start(i); ++depth; break;
        case Action::Close: --depth; if (end(i, true)) return; break;
        case Action::StringOpen: start(i); table = &gostring; break;
        case Action::StringClose: if (end(i, true)) return; table = &gostruct; break;
        case Action::Escape: table = &goesc; break;
        case Action::EscapedChar: table = &gostring; break;
        case Action::WordStart: start(i); table = &gobare; break;
        case Action::WordEnd:
            if (end(i, false)) return;
            table = &gostruct;
            // The byte that ends a bare word may be a closing bracket, so it is looked up again as
            // structure, or depth would miss it.
            goto again;
        case Action::Utf8Lead1: utf8left = 1; table = &goutf8_continue; break;
        case Action::Utf8Lead2: utf8left = 2; table = &goutf8_continue; break;
        case Action::Utf8Lead3: utf8left = 3; table = &goutf8_continue; break;
        case Action::Utf8Continue: if (--utf8left == 0) table = &gostring; break;
        }
    }
    // The text ran out inside a container; n is one past its last byte.
    if (depth != 0) {
        jp.error = jp.value;
        jp.errorpos = n;
    }
    jp.length = 0;
}

}  // namespace sqlbridge::reference
