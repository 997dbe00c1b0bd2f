// The enabling rule shared by every options page.
#include "gui/options/OptionsFields.h"

bool GetOptionControllingField(int enable, int *controller, bool *inverse)
{
   // -1 is "always enabled"; below it the sense is inverse, which is why fields
   // 0 and 1 can only control in the direct sense
   if ( enable == -1 )
      return false;

   const bool inv = enable < 0;
   const int c = inv ? -enable : enable;
   if ( controller )
      *controller = c;
   if ( inverse )
      *inverse = inv;
   return true;
}

OptionEnableAnswer GetOptionEnableAnswer(int enable, int first, int end,
                                         int controllerType,
                                         const OptionControlState& state)
{
   int c;
   bool inverse;
   if ( !GetOptionControllingField(enable, &c, &inverse) )
      return OptionEnable_Untouched;

   if ( c < first || c >= end )
      return OptionEnable_OutOfRange;

   if ( !state.exists )
      return OptionEnable_Untouched;

   bool set;
   switch ( controllerType )
   {
      case Field_Bool:
         set = state.checked;
         break;

      case Field_Radio:
      case Field_Combo:
         set = state.selection != 0;
         break;

      case Field_Text:
      case Field_Number:
      case Field_Password:
      case Field_File:
      case Field_Folder:
      case Field_Dir:
      case Field_Font:
         set = state.hasText;
         break;

      default:
         return OptionEnable_BadType;
   }

   // a disabled controller disables its dependants whatever the sense, so that
   // chains (114 -> 115 -> 116) settle in one pass
   if ( !state.enabled )
      return OptionEnable_Disable;

   return set != inverse ? OptionEnable_Enable : OptionEnable_Disable;
}
