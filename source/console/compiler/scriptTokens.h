#pragma once
// Token codes shared by the script scanner, the parser and the code generator.
// One-character operators are their own byte value; everything else lies above
// 255.
#include "platform/types.h"

namespace ScriptToken {

enum : S32
{
   End = 0,                          ///< end of input

   // Reserved words (value: the line at which they were scanned).
   KwBreak = 256,
   KwCase,
   KwContinue,
   KwDatablock,
   KwDefault,
   KwDo,
   KwElse,
   KwFor,
   KwFunction,
   KwIf,
   KwNamespace,
   KwNew,
   KwOr,
   KwPackage,
   KwReturn,
   KwSwitch,
   KwSwitchStr,                      ///< switch$
   KwWhile,

   // Literals and names.
   IntConst,                         ///< value: S32 (also "true" 1 and "false" 0)
   FloatConst,                       ///< value: F64
   Var,                              ///< value: interned name with its sigil
   Ident,                            ///< value: interned name
   StrConst,                         ///< value: collapsed text in the block allocator
   TagConst,                         ///< as StrConst
   Concat,                           ///< "@", "NL", "TAB", "SPC"; value: join byte
   Invalid,                          ///< no token matches

   // Operators of two or three characters.
   OpEq,                             ///< ==
   OpNe,                             ///< !=
   OpGe,                             ///< >=
   OpLe,                             ///< <=
   OpAnd,                            ///< &&
   OpOr,                             ///< ||
   OpColonColon,                     ///< ::
   OpMinusMinus,                     ///< --
   OpPlusPlus,                       ///< ++
   OpStrEq,                          ///< $=
   OpStrNe,                          ///< !$=
   OpShl,                            ///< <<
   OpShr,                            ///< >>
   OpPlusAsn,                        ///< +=
   OpMinusAsn,                       ///< -=
   OpMulAsn,                         ///< *=
   OpDivAsn,                         ///< /=
   OpModAsn,                         ///< %=
   OpAndAsn,                         ///< &=
   OpXorAsn,                         ///< ^=
   OpOrAsn,                          ///< |=
   OpShlAsn,                         ///< <<=
   OpShrAsn,                         ///< >>=
};

}  // namespace ScriptToken
