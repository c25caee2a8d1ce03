#pragma once
// The class library's Dialogs and ComObj routines for scripts, added to the engine's standard imports
// (every DeclareStandardClasses/BindStandardClasses brings them):
//   procedure ShowMessage(const Msg: string);
//   function MessageDlg(const Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer;
//   function InputBox(const ACaption, APrompt, ADefault: string): string;
//   function InputQuery(const ACaption, APrompt: string; var Value: string): Boolean;
//   function StringToGUID(const S: string): TGUID;       EConvertError for a text that is no GUID
//   procedure OleCheck(Result: HResult);                 EOleError for a failure code (below 0)
//   CreateComObject, CreateOleObject, GetActiveOleObject raise EOleError "COM objects are not available: %s"
//   (there are no component objects on this system).
// The dialogs are the library's own, Qt-parented through qo::dialogParent() and run through the dialog seam
// (QoMessageBox.h), so tests answer them. User-interface thread, as the script.

class TPSExec;
class TPSPascalCompiler;

// Declares the routines and the types they name that the compiler does not know yet (TMsgDlgType,
// TMsgDlgBtn, TMsgDlgButtons, TGUID, HResult).
void DeclareDialogsImport(TPSPascalCompiler* ACompiler);
void BindDialogsImport(TPSExec* AExec);
// Adds both to the standard imports (once).
void RegisterDialogsImport();
