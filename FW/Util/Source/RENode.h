#ifndef RENODE_H
#define RENODE_H

#include "REPositionSet.h"

#include <cstdint>
#include <memory>
#include <vector>

// One follow set per allocated position.
using REFollowTable = std::vector<REPositionSet>;

// The syntax tree of a pattern. Leaves carry positions; every node knows its first and last
// positions and whether it matches the empty text, from which the tokenizer builds its
// automaton. A node owns its children.
class RENode {
public:
    virtual ~RENode() = default;

    // Computes the first and last sets, children first.
    virtual void ComputePositions() = 0;
    // Adds this node's contributions to the follow table, then its children's.
    virtual void ComputeFollow(REFollowTable& follow) const;
    // Adds the last (first) set of this node and of every node below it.
    virtual void AddLastPositions(REPositionSet& set) const;
    virtual void AddFirstPositions(REPositionSet& set) const;

    bool IsNullable() const { return fNullable; }
    const REPositionSet& FirstPositions() const { return fFirst; }
    const REPositionSet& LastPositions() const { return fLast; }
    // Levels of nodes from here down to the deepest leaf; the parser bounds it so that the
    // recursive walks stay well inside the stack.
    int32_t Height() const { return fHeight; }

protected:
    RENode(bool nullable, int32_t height) : fNullable(nullable), fHeight(height) {}
    RENode(const RENode&) = delete;
    RENode& operator=(const RENode&) = delete;

    REPositionSet fFirst;
    REPositionSet fLast;
    bool fNullable;
    int32_t fHeight;
};

class REOneChildNode : public RENode {
public:
    void ComputePositions() override;
    void ComputeFollow(REFollowTable& follow) const override;
    void AddLastPositions(REPositionSet& set) const override;
    void AddFirstPositions(REPositionSet& set) const override;

    const RENode& Child() const { return *fChild; }

protected:
    REOneChildNode(std::unique_ptr<RENode> child, bool nullable);

    std::unique_ptr<RENode> fChild;
};

// a*
class REStarNode : public REOneChildNode {
public:
    explicit REStarNode(std::unique_ptr<RENode> child) : REOneChildNode(std::move(child), true) {}
    void ComputeFollow(REFollowTable& follow) const override;
};

// a+
class REPlusNode : public REOneChildNode {
public:
    explicit REPlusNode(std::unique_ptr<RENode> child) : REOneChildNode(std::move(child), false) {}
    void ComputeFollow(REFollowTable& follow) const override;
};

// a?
class REQuestionNode : public REOneChildNode {
public:
    explicit REQuestionNode(std::unique_ptr<RENode> child) : REOneChildNode(std::move(child), true) {}
};

// a#: every non-empty prefix of a match of a. Every position of a is a last position, so the
// automaton may stop after any character of a.
class REPoundNode : public REOneChildNode {
public:
    explicit REPoundNode(std::unique_ptr<RENode> child) : REOneChildNode(std::move(child), false) {}
    void ComputePositions() override;

protected:
    REPoundNode(std::unique_ptr<RENode> child, bool nullable) : REOneChildNode(std::move(child), nullable) {}
};

// a%: every prefix of a match of a, the empty text included.
class REPercentNode : public REPoundNode {
public:
    explicit REPercentNode(std::unique_ptr<RENode> child) : REPoundNode(std::move(child), true) {}
};

class RETwoChildNode : public RENode {
public:
    void ComputeFollow(REFollowTable& follow) const override;
    void AddLastPositions(REPositionSet& set) const override;
    void AddFirstPositions(REPositionSet& set) const override;

    const RENode& Left() const { return *fLeft; }
    const RENode& Right() const { return *fRight; }

protected:
    RETwoChildNode(std::unique_ptr<RENode> left, std::unique_ptr<RENode> right, bool nullable);

    std::unique_ptr<RENode> fLeft;
    std::unique_ptr<RENode> fRight;
};

// a | b
class REOrNode : public RETwoChildNode {
public:
    REOrNode(std::unique_ptr<RENode> left, std::unique_ptr<RENode> right);
    void ComputePositions() override;
};

// a b
class REConcatNode : public RETwoChildNode {
public:
    REConcatNode(std::unique_ptr<RENode> left, std::unique_ptr<RENode> right);
    void ComputePositions() override;
    void ComputeFollow(REFollowTable& follow) const override;
};

class RECharNode : public RENode {
public:
    RECharNode(uint8_t character, int32_t position);
    void ComputePositions() override;

    uint8_t Character() const { return fCharacter; }
    int32_t Position() const { return fPosition; }

private:
    uint8_t fCharacter;
    int16_t fPosition;
};

// x-y inside a class: one position per character, consecutive from firstPosition.
class RERangeNode : public RENode {
public:
    RERangeNode(uint8_t firstCharacter, uint8_t lastCharacter, int32_t firstPosition);
    void ComputePositions() override;

private:
    uint8_t fFirstCharacter;
    uint8_t fLastCharacter;
    int16_t fFirstPosition;
    int16_t fLastPosition;
};

class REEpsilonNode : public RENode {
public:
    REEpsilonNode() : RENode(true, 1) {}
    void ComputePositions() override {}
};

// Closes every pattern; reaching its position means the pattern's token was read.
class REEndOfRENode : public RENode {
public:
    REEndOfRENode(int32_t position, int16_t tokenId);
    void ComputePositions() override;

    int32_t Position() const { return fPosition; }
    int16_t TokenId() const { return fTokenId; }

private:
    int16_t fPosition;
    int16_t fTokenId;
};

#endif
