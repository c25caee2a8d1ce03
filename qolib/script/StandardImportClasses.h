#pragma once
// The classes of the class library's Controls, StdCtrls, ExtCtrls, Graphics and DB units that every script of
// the host gets with the engine's standard imports, over the platform's classes that play their parts:
//   own names      TButton, TScrollBar, TTimer, TDataSet, TDataSource, TField and its kinds (TStringField,
//                  TIntegerField, TFloatField, TDateTimeField, TBooleanField, TLargeintField and the others
//                  of the dataset core), the dialogs TOpenDialog and TSaveDialog (Filter, FileName, Execute),
//                  TColorDialog (Color, Execute) and TFontDialog (Font as "name,size,colour,style bits", Execute)
//   other classes  TEdit (TCustomEdit), TMemo (TCustomMemo), TCheckBox (TsCheckBox), TComboBox
//                  (TCustomComboBox), TGroupBox (TsGroupBox): a script class under the platform's class, with its
//                  members and events; TEdit.Create(Owner) makes a TCustomEdit, and every TCustomEdit is a TEdit
//                  to casts, the is test and "{$CompFinder Form, Edit1, TEdit}"
//   own members    TGraphic, TBitmap and TPicture (the platform's pictures are no Qt objects):
//                    TGraphic  property Empty: Boolean (read); Width, Height: Integer;
//                              procedure LoadFromFile(const FileName: string); SaveToFile(const FileName: string)
//                    TBitmap   constructor Create; property Transparent: Boolean; PixelFormat: TPixelFormat
//                    TPicture  constructor Create; property Graphic: TGraphic (reading gives the held picture,
//                              nil when empty; writing holds a copy); Width, Height: Integer (read);
//                              procedure LoadFromFile, SaveToFile (as TGraphic's); Assign(Source: TPicture)
// Names of those units that the platform has no class for are not declared: TLabel, TListBox, TRadioButton,
// TFont, TCanvas, TPen, TBrush, TCollection, TResourceStream, TParser, TIndexDefs, TCommonDialog, TPrintDialog,
// TPrinterSetupDialog, TFindDialog, TReplaceDialog. User-interface thread, as the script.

#include <QObject>
#include <QPointer>
#include <memory>

class TBitmap;
class TGraphic;
class TPicture;
class TPictureObject;
class TPSPascalCompiler;
class TPSRuntimeClassImporter;

// Declares the classes above with every class they need (after the engine's DeclareStandardClasses).
void DeclareStandardImportClasses(TPSPascalCompiler* ACompiler);
// Binds them in the run time.
void BindStandardImportClasses(TPSRuntimeClassImporter* AImporter);

// A picture as scripts see it: one the object owns (a script's TBitmap), or the one a TPicture holds now (then
// the object is the picture's child and dies with it).
class TGraphicObject : public QObject {
    Q_OBJECT
public:
    explicit TGraphicObject(std::unique_ptr<TGraphic> Graphic);
    explicit TGraphicObject(TPictureObject* Picture);
    ~TGraphicObject() override;
    // The picture; EAccessViolation "Access violation: nil object" when the TPicture holds none.
    TGraphic& Graphic() const;

private:
    std::unique_ptr<TGraphic> FOwned;
    TPictureObject* FPicture = nullptr;
};

// TBitmap: a bitmap the object owns.
class TBitmapObject : public TGraphicObject {
    Q_OBJECT
public:
    TBitmapObject();
    TBitmap& Bitmap() const;
};

// TPicture: a picture holder the object owns.
class TPictureObject : public QObject {
    Q_OBJECT
public:
    TPictureObject();
    ~TPictureObject() override;
    TPicture& Picture() const { return *FPicture; }
    // The held picture as one TGraphicObject (the same for every call); null when the holder is empty.
    QObject* GraphicObject();

private:
    std::unique_ptr<TPicture> FPicture;
    QPointer<TGraphicObject> FGraphic;
};
