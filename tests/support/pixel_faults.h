#pragma once
// A rule checked over every pixel of a picture, reported once: how many
// pixels broke it and the first few with their place, what was expected and
// what was there. A broken frame then gives one failure that shows the fault
// instead of thousands of lines.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class PixelFaults {
public:
    // rule: what every pixel checked should be, as the report says it
    // ("green below 8").
    explicit PixelFaults(std::string rule, int kept = 5) : rule_(std::move(rule)), kept_(kept) {}

    // Counts the pixel at (x, y) when ok is false; the first few keep the
    // channels they had and, where given, the channels expected.
    void check(bool ok, int x, int y, std::initializer_list<int> got, std::initializer_list<int> expected = {})
    {
        ++checked_;
        if (ok) return;
        if (++count_ > kept_) return;
        first_ += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + "): ";
        if (expected.size() > 0) first_ += "expected " + Channels(expected) + ", ";
        first_ += "got " + Channels(got);
    }

    int count() const { return count_; }

    // Success when no pixel broke the rule; else the count and the first few.
    testing::AssertionResult none() const
    {
        if (count_ == 0) return testing::AssertionSuccess() << checked_ << " pixels are " << rule_;
        return testing::AssertionFailure() << count_ << " of " << checked_ << " pixels are not " << rule_
                                           << "; the first " << (count_ < kept_ ? count_ : kept_) << ":" << first_;
    }

private:
    static std::string Channels(std::initializer_list<int> channels)
    {
        std::string text = "(";
        for (int c : channels) text += (text.size() > 1 ? ", " : "") + std::to_string(c);
        return text + ")";
    }

    std::string rule_;
    int kept_;
    int checked_ = 0;
    int count_ = 0;
    std::string first_;
};
