#pragma once
// Self-documentation: the console's script interface printed as class
// declarations for a documentation generator.
class Namespace;

namespace Con {

/// Prints the namespace's own entries, newest first: one declaration per
/// function with its documentation comment, and the opening and closing lines
/// of command groups.
void printNamespaceEntries(Namespace* ns);

}  // namespace Con
