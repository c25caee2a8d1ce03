#pragma once
// A walk over a tree in document order without recursion, for the trees scripts build node by node: they may be
// as deep as memory holds, far deeper than the stack allows.

#include <cstddef>
#include <vector>

// Visits root and every node below it, depth first. enter(node, parent, index) is called when a node is reached
// (parent null and index 0 for the root, else the node's place among its parent's children) and says whether its
// children are visited; leave(node) follows the children of a node that enter let in. count(node) and
// child(node, i) give a node's children.
template <class Node, class Count, class Child, class Enter, class Leave>
void walkTree(Node* root, Count count, Child child, Enter enter, Leave leave)
{
    struct Open {
        Node* node;
        std::size_t next;
    };
    std::vector<Open> open;
    if (enter(root, static_cast<Node*>(nullptr), std::size_t(0)))
        open.push_back({root, 0});
    while (!open.empty()) {
        Node* parent = open.back().node;
        const std::size_t i = open.back().next;
        if (i < std::size_t(count(parent))) {
            ++open.back().next;
            Node* c = child(parent, i);
            if (enter(c, parent, i))
                open.push_back({c, 0});
        } else {
            open.pop_back();
            leave(parent);
        }
    }
}
