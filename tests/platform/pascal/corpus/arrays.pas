{ Arrays: static arrays with any bounds and two dimensions, dynamic arrays (SetLength, Length, High, Low,
  Copy, sharing on assignment), open-array parameters with arrays and constructors (indexed from 0 whatever
  the bounds of what was passed; a value parameter is a copy), array of const, a typed array constant,
  arrays of arrays. }

type
  TVector = array[1..3] of Double;
  TGrid = array[0..2, 0..2] of Integer;
  TInts = array of Integer;
  TMatrix = array of TInts;

const
  Names: array[0..2] of string = ('bir', 'iki', 'üç');

var
  V: TVector;
  G: TGrid;
  Dyn, Other: TInts;
  M: TMatrix;
  Counts: array['a'..'c'] of Integer;
  FromOne: array[1..3] of Integer;
  I, J: Integer;
  Text: string;

function Sum(const Values: array of Integer): Integer;
var
  K: Integer;
begin
  Result := 0;
  for K := Low(Values) to High(Values) do
    Result := Result + Values[K];
end;

function Describe(const Args: array of const): string;
begin
  Result := IntToStr(Length(Args)) + ' arguments';
end;

procedure Fill(var Values: array of Integer; Start: Integer);
var
  K: Integer;
begin
  for K := 0 to High(Values) do
    Values[K] := Start + K;
end;

function Last(const Values: array of Integer): Integer;
begin
  Result := Values[High(Values)];
end;

function FirstThenClear(Values: array of Integer): Integer;
begin
  Result := Values[0];
  Values[0] := 0;
end;

function Doubled(const Values: TInts): TInts;
var
  I: Integer;
begin
  Result := Copy(Values);
  for I := 0 to High(Result) do
    Result[I] := Result[I] * 2;
end;

function Squares(N: Integer): TInts;
var
  K: Integer;
begin
  SetLength(Result, N);
  for K := 0 to N - 1 do
    Result[K] := K * K;
end;

begin
  V[1] := 1.5;
  V[2] := 2.5;
  V[3] := V[1] + V[2];
  Print(FloatToStr(V[3]) + ' ' + IntToStr(Low(V)) + '..' + IntToStr(High(V)) + ' ' + IntToStr(Length(V)));

  for I := 0 to 2 do
    for J := 0 to 2 do
      G[I, J] := I * 3 + J;
  Print(IntToStr(G[2, 1]) + ' ' + IntToStr(G[1][2]));

  SetLength(Dyn, 4);
  for I := 0 to High(Dyn) do
    Dyn[I] := (I + 1) * 10;
  Other := Dyn;
  Other[0] := -1;
  Print(IntToStr(Length(Dyn)) + ' ' + IntToStr(Dyn[0]) + ' ' + IntToStr(Sum(Dyn)));
  Other := Copy(Dyn, 1, 2);
  Other[0] := 0;
  Print(IntToStr(Length(Other)) + ' ' + IntToStr(Dyn[1]) + ' ' + IntToStr(Sum(Other)));
  // a start before the first item counts from there; a count past the last item stops at it
  Print(IntToStr(Length(Copy(Dyn, -1, 3))) + ' ' + IntToStr(Copy(Dyn, -1, 3)[0]) + ' ' + IntToStr(Length(Copy(Dyn, -5, 3))) +
    ' ' + IntToStr(Length(Copy(Dyn, 2, 100))) + ' ' + IntToStr(Length(Copy(Dyn, 1, -1))));
  // the array alone: all of it, an array of its own
  Other := Copy(Dyn);
  Other[0] := 5;
  Print(IntToStr(Length(Other)) + ' ' + IntToStr(Dyn[0]) + ' ' + IntToStr(Sum(Other)) + ' ' + IntToStr(Sum(Doubled(Dyn))) +
    ' ' + IntToStr(Length(Doubled(nil))));

  Print(IntToStr(Sum([1, 2, 3, 4])) + ' ' + IntToStr(Sum([])) + ' ' + IntToStr(Sum(Squares(5))));
  Print(Describe([1, 'two', 3.0, True, nil]));

  Fill(Dyn, 100);
  Print(IntToStr(Dyn[3]));

  FromOne[1] := 10;
  FromOne[2] := 20;
  FromOne[3] := 30;
  Print(IntToStr(Last(FromOne)) + ' ' + IntToStr(FirstThenClear(FromOne)) + ' ' + IntToStr(FromOne[1]) + ' ' +
    IntToStr(Sum(FromOne)));
  Fill(FromOne, 7);
  Print(IntToStr(FromOne[1]) + ' ' + IntToStr(FromOne[3]) + ' ' + IntToStr(FirstThenClear(Dyn)) + ' ' + IntToStr(Dyn[0]));

  SetLength(M, 3);
  for I := 0 to 2 do
  begin
    SetLength(M[I], I + 1);
    for J := 0 to I do
      M[I][J] := I + J;
  end;
  Print(IntToStr(Length(M[2])) + ' ' + IntToStr(M[2][2]) + ' ' + IntToStr(Sum(M[1])));

  Counts['a'] := 1;
  Counts['b'] := 2;
  Counts['c'] := 3;
  Print(IntToStr(Counts['b'] + Counts['c']) + ' ' + IntToStr(Last(Counts)));

  Text := '';
  for I := Low(Names) to High(Names) do
    Text := Text + Names[I] + ' ';
  Print(Text);

  Dyn := nil;
  Print(IntToStr(Length(Dyn)));
end.
