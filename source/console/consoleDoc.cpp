// Documentation dumps: every class namespace with its methods and persistent
// fields, and every global function, printed as pseudo C++ declarations one
// console line at a time.
#include "console/consoleDoc.h"
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/objects/consoleObject.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Whether a command group is open; command groups do not nest, so one flag
// serves every namespace.
bool gGroupOpen = false;

// Gives the word printed as an entry's return type. Types outside the six cases, the marker types
// among them, come out as "unknown"; for an overload marker printEntry then replaces that word.
const char* typeName(S32 type)
{
   switch (type)
   {
      case Namespace::Entry::ScriptFunctionType: return "Script";
      case Namespace::Entry::StringCallbackType: return "string";
      case Namespace::Entry::IntCallbackType: return "int";
      case Namespace::Entry::FloatCallbackType: return "float";
      case Namespace::Entry::VoidCallbackType: return "void";
      case Namespace::Entry::BoolCallbackType: return "bool";
      default: return "unknown";
   }
}

// Stands in for null text, since a null pointer given to a %s conversion is undefined behaviour
// and parseUsage reads its usage text without a null check.
inline const char* orEmpty(const char* text)
{
   return text ? text : "";
}

// Splits a usage text into the argument list and the documentation after it.
void parseUsage(const char* usage, const char* functionName, std::string& args, std::string& docs)
{
   // Both results start empty, so the early return for a text that opens with '(' but has no ')'
   // leaves neither arguments nor documentation.
   args.clear();
   docs.clear();
   const char* open = nullptr;
   // A text that starts with its argument list needs no search: "(int x) Adds." gives the
   // arguments "int x" and the documentation " Adds.", with the leading space kept.
   if (usage[0] == '(')
   {
      const char* close = std::strchr(usage, ')');
      if (close)
      {
         args.assign(usage + 1, close);
         docs.assign(close + 1);
      }
      return;
   }
   // Otherwise a method call form is tried first: in "obj.move(x, y) Moves it." the '(' after the
   // dot opens the list, giving "x, y".
   const char* dot = std::strchr(usage, '.');
   if (dot)
      open = std::strchr(dot, '(');
   // When the dot leads to no complete pair, the list is looked for after the function's own name.
   // In "echo(text). Prints." the first dot comes after the list and no '(' follows it, so the
   // search restarts at "echo" and finds "text".
   if (!(open && std::strchr(open, ')')) && functionName && *functionName)
   {
      const char* at = std::strstr(usage, functionName);
      open = at ? std::strchr(at, '(') : nullptr;
   }
   // If no complete pair turns up either way, the whole text counts as documentation and the
   // argument list stays empty.
   const char* close = open ? std::strchr(open, ')') : nullptr;
   if (open && close)
   {
      args.assign(open + 1, close);
      docs.assign(close + 1);
   }
   else
      docs.assign(usage);
}

// Prints one function as an optional documentation comment and a declaration with an empty body.
// The entry must belong to ns, because the return type of an overload marker is looked up in that
// namespace's own list.
void printEntry(Namespace* ns, Namespace::Entry* entry)
{
   const char* name = entry->mFunctionName;
   const char* type = typeName(entry->mType);
   if (entry->mType == Namespace::Entry::OverloadMarker)
   {
      // An overload marker carries the documented function's name in cb and has no return type of
      // its own. The type comes from the first real entry of the same name; if this namespace
      // holds none, "unknown_overload" stays.
      name = orEmpty(entry->cb.mFunctionName);
      type = "unknown_overload";
      // Interning the name gives the pointer shared by equal names, so the loop can compare
      // addresses instead of text.
      StringTableEntry key = StringTable->insert(name);
      for (Namespace::Entry* e = ns->mEntryList; e; e = e->mNext)
         if (e->mFunctionName == key && e->mType != Namespace::Entry::OverloadMarker &&
             e->mType != Namespace::Entry::GroupMarker)
         {
            type = typeName(e->mType);
            break;
         }
   }

   std::string args, docs;
   parseUsage(orEmpty(entry->mUsage), name, args, docs);
   // A usage text such as "move(x);" leaves just ";" behind the argument list, which is no
   // documentation, so remaining text that starts with ';' gets no comment block.
   if (!docs.empty() && docs[0] != ';')
      Con::printf("   /*! %s */", docs.c_str());
   Con::printf("   %s%s %s(%s) {}", "virtual ", type, orEmpty(name), args.c_str());
}

// Opening and closing markers have the same entry type, so gGroupOpen alone decides which one this
// is: the first opens the group, the next closes it. Markers must therefore come in pairs, or
// opening and closing swap for everything printed afterwards.
void printGroupMarker(Namespace::Entry* entry)
{
   if (!gGroupOpen)
   {
      Con::printf("%s", "");
      Con::printf("   /*! @name %s", orEmpty(entry->cb.mGroupName));
      if (entry->mUsage)
      {
         Con::printf("   ");
         Con::printf("   %s", entry->mUsage);
      }
      Con::printf("   @{ */");
   }
   else
   {
      Con::printf("   /// @}");
      Con::printf("%s", "");
   }
   gGroupOpen = !gGroupOpen;
}

// Prints the field list in its stored order. The type of a field is either one of three special
// values, which mark group borders and deprecated fields, or the id of a console type.
void printClassFields(AbstractClassRep* rep)
{
   const AbstractClassRep::FieldList& fields = rep->getFieldList();
   for (S32 i = 0; i < S32(fields.size()); i++)
   {
      const AbstractClassRep::Field& field = fields[i];
      switch (field.type)
      {
         case AbstractClassRep::StartGroupFieldType:
            Con::printf("%s", "");
            // The group's title is groupName when set, else fieldName, else empty text.
            Con::printf("   /*! @name %s", orEmpty(field.groupName ? field.groupName : field.fieldName));
            if (field.docs)
            {
               Con::printf("   ");
               Con::printf("   %s", field.docs);
            }
            Con::printf("   @{ */");
            break;
         case AbstractClassRep::EndGroupFieldType:
            Con::printf("   /// @}");
            Con::printf("%s", "");
            break;
         case AbstractClassRep::DeprecatedFieldType:
            Con::printf("   /*!");
            if (field.docs)
            {
               Con::printf("   %s", field.docs);
               Con::printf("   ");
            }
            Con::printf("   @deprecated This member is deprecated, which means that its value is always undefined.");
            Con::printf("    */");
            // The word "deprecated" takes the place of the type, because field.type holds the
            // special value here and no longer tells a data type.
            Con::printf("   %s %s;", "deprecated", orEmpty(field.fieldName));
            break;
         default:
         {
            Con::printf("   /*!");
            if (field.docs)
            {
               Con::printf("   %s", field.docs);
               Con::printf("   ");
            }
            Con::printf("    */");
            // An id without a registered console type gives null, and the field is still listed,
            // with "<unknown>" as its type.
            ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
            Con::printf("   %s %s;", type ? type->getTypeClassName() : "<unknown>", orEmpty(field.fieldName));
            break;
         }
      }
   }
}

}  // namespace

namespace Con {

// Walks only the list of ns itself and not its parents; a caller that wants inherited entries
// follows mParent, as dumpConsoleFunctions does. ns must not be null.
void printNamespaceEntries(Namespace* ns)
{
   for (Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
   {
      if (entry->mType == Namespace::Entry::GroupMarker)
         printGroupMarker(entry);
      else
         printEntry(ns, entry);
   }
}

}  // namespace Con

ConsoleFunctionGroupBegin(ConsoleDoc,
                          "Console self-documentation functions. These output psuedo C++ suitable for feeeding "
                          "through Doxygen or another auto documentation tool.");

ConsoleFunction(dumpConsoleClasses, void, 1, 1, "() dumps all declared console classes to the console.")
{
   Namespace::trashCache();

   // Every namespace after its parents; package layers are left out.
   std::unordered_set<Namespace*> visited;
   std::vector<Namespace*> order;
   // The chain collects one namespace and its unseen ancestors, child first. If D derives from B
   // and B from A, reaching D first gives D, B, A, which is appended reversed as A, B, D. A later
   // C derived from B then adds only C.
   std::vector<Namespace*> chain;
   for (Namespace* ns = Namespace::getFirst(); ns; ns = ns->mNext)
   {
      chain.clear();
      for (Namespace* walk = ns; walk; walk = walk->mParent)
      {
         // Skipping goes on to the next parent instead of ending the walk, so ancestors beyond a
         // package layer are still collected.
         if (walk->mPackage || visited.count(walk))
            continue;
         visited.insert(walk);
         chain.push_back(walk);
      }
      order.insert(order.end(), chain.rbegin(), chain.rend());
   }

   for (Namespace* ns : order)
   {
      // A namespace without a name cannot be written as a class declaration.
      if (!ns->mName)
         continue;
      // Three cases follow: a namespace with a class or entries is printed in full, an empty one
      // with a parent becomes a stub so that classes derived from it have a declared base, and an
      // empty one without a parent prints nothing.
      if (ns->mClassRep || ns->mEntryList)
      {
         if (ns->mParent)
            Con::printf("class  %s : public %s {", ns->mName, orEmpty(ns->mParent->mName));
         else
            Con::printf("class  %s {", ns->mName);
         Con::printf("  public:");
         Con::printNamespaceEntries(ns);
         if (ns->mClassRep)
            printClassFields(ns->mClassRep);
         Con::printf("};");
         Con::printf("%s", "");
      }
      else if (ns->mParent)
      {
         Con::printf("/// Stub class");
         Con::printf("/// ");
         Con::printf("/// @note This is a stub class to ensure a proper class hierarchy. No ");
         Con::printf("///       information was available for this class.");
         Con::printf("class  %s : public %s {", ns->mName, orEmpty(ns->mParent->mName));
         Con::printf("  public:");
         Con::printf("};");
         Con::printf("%s", "");
      }
   }
}

ConsoleFunction(dumpConsoleFunctions, void, 1, 1, "() dumps all declared console functions to the console.")
{
   Con::printf("namespace Global {");
   // The entries of the global namespace and of each namespace up its parent chain go into the
   // same block.
   for (Namespace* ns = Namespace::global(); ns; ns = ns->mParent)
      Con::printNamespaceEntries(ns);
   Con::printf("};");
   Con::printf("%s", "");
}

ConsoleFunctionGroupEnd(ConsoleDoc);
