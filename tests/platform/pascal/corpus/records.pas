{ Records: fields of every kind, nested records, assignment copies, records as value, const and var
  parameters and as function results, with over one and two records, arrays of records, a typed record
  constant. }

type
  TPoint = record
    X, Y: Integer;
  end;
  TRect = record
    TopLeft, BottomRight: TPoint;
    Name: string;
  end;
  TPerson = record
    Name: string;
    Age: Byte;
    Height: Double;
    Tags: array[1..3] of string;
  end;

const
  Origin: TPoint = (X: 0; Y: 0);

var
  A, B: TPoint;
  R: TRect;
  People: array[0..1] of TPerson;
  P: TPerson;
  I: Integer;

function MakePoint(X, Y: Integer): TPoint;
begin
  Result.X := X;
  Result.Y := Y;
end;

function Area(const Rect: TRect): Integer;
begin
  Area := (Rect.BottomRight.X - Rect.TopLeft.X) * (Rect.BottomRight.Y - Rect.TopLeft.Y);
end;

procedure Move(var Pt: TPoint; DX, DY: Integer);
begin
  Pt.X := Pt.X + DX;
  Pt.Y := Pt.Y + DY;
end;

procedure Touch(Pt: TPoint);
begin
  Pt.X := 999;
  Print('inside ' + IntToStr(Pt.X));
end;

function PointText(const Pt: TPoint): string;
begin
  Result := '(' + IntToStr(Pt.X) + ',' + IntToStr(Pt.Y) + ')';
end;

begin
  A := MakePoint(1, 2);
  B := A;
  B.X := 10;
  Print(PointText(A) + ' ' + PointText(B) + ' ' + PointText(Origin));

  Move(A, 5, 5);
  Touch(A);
  Print(PointText(A));

  R.TopLeft := MakePoint(0, 0);
  R.BottomRight := MakePoint(4, 3);
  R.Name := 'box';
  Print(R.Name + ' ' + IntToStr(Area(R)));

  with R, BottomRight do
  begin
    X := 10;
    Name := 'wide ' + Name;
  end;
  Print(R.Name + ' ' + IntToStr(Area(R)));

  People[0].Name := 'Ayşe';
  People[0].Age := 30;
  People[0].Height := 1.65;
  People[0].Tags[1] := 'a';
  People[1] := People[0];
  People[1].Name := 'Mehmet';
  Inc(People[1].Age);
  for I := 0 to 1 do
    with People[I] do
      Print(Name + ' ' + IntToStr(Age) + ' ' + FloatToStr(Height) + ' ' + Tags[1]);

  P := People[1];
  P.Tags[1] := 'changed';
  Print(People[1].Tags[1] + ' ' + P.Tags[1]);
end.
