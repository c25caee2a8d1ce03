{ Deep Variant arrays: chains whose levels hold the level below twice, or the two levels below, or are kept by
  an array and a record as well, are walked, copied, changed and freed (by an assignment, at a routine's end
  and at the program's end) whatever their depth, and the library's routines refuse them as they refuse any
  array. Free Pascal copies a Variant array on every assignment and frees it by recursion, so it judges this
  program at the depths below; the engine's tests run it again with both constants at 300,000. }

const
  Pairs = 12;
  Levels = 300;

type
  THolder = record
    Name: string;
    Value: Variant;
  end;

var
  V, W: Variant;
  Keep: array of Variant;
  Holder: THolder;
  I: Integer;

function PairChain(N: Integer): Variant;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to N do
    Result := VarArrayOf([Result, Result]);
end;

function Chain(N: Integer): Variant;
var
  I: Integer;
begin
  Result := 0;
  for I := 1 to N do
    Result := VarArrayOf([Result, I]);
end;

function Ladder(N: Integer): Variant;
var
  I: Integer;
  Below, Next: Variant;
begin
  Below := 0;
  Result := 1;
  for I := 1 to N do
  begin
    Next := VarArrayOf([Result, Below]);
    Below := Result;
    Result := Next;
  end;
end;

function Innermost(const A: Variant; N: Integer): string;
var
  I: Integer;
  X: Variant;
begin
  X := A;
  for I := 1 to N do
    X := X[0];
  Result := VarToStr(X);
end;

procedure LocalPairs;
var
  L: Variant;
begin
  L := PairChain(Pairs);
  Print('local: ' + Innermost(L, Pairs));
end;

begin
  V := PairChain(Pairs);
  Print('pairs: ' + Innermost(V, Pairs) + ' ' + IntToStr(VarArrayHighBound(V, 1)));
  V := Unassigned;
  Print('pairs freed');
  LocalPairs;
  Print('local freed');
  V := Ladder(Pairs);
  Print('ladder: ' + Innermost(V, Pairs) + ' ' + Innermost(V[1], Pairs - 2));
  V := Unassigned;
  Print('ladder freed');

  SetLength(Keep, Levels);
  V := 0;
  for I := 0 to Levels - 1 do
  begin
    V := VarArrayOf([V, I]);
    Keep[I] := V;
  end;
  Print('kept: ' + VarToStr(Keep[Levels - 1][1] - V[1]) + ' ' + Innermost(Keep[Levels - 1], Levels));
  V := Unassigned;
  SetLength(Keep, 0);
  Print('kept freed');
  SetLength(Keep, Levels);
  for I := 0 to Levels - 1 do
  begin
    V := VarArrayOf([V, I]);
    Keep[Levels - 1 - I] := V;
  end;
  SetLength(Keep, 0);
  V := Unassigned;
  Print('kept freed the other way');

  Holder.Name := 'holder';
  Holder.Value := Chain(Levels);
  W := Holder.Value;
  Holder.Value := Unassigned;
  Print('held: ' + Innermost(W, Levels));
  V := W;
  W[1] := -1;
  Print('copied: ' + VarToStr(V[1] - Levels) + ' ' + VarToStr(W[1]) + ' ' + Innermost(W, Levels));

  try
    Print(Format('%s', [V]));
  except
    on E: Exception do
      Print('Format refused the array');
  end;
  try
    raise Exception.CreateFmt('%s', [V]);
  except
    on E: Exception do
      Print('CreateFmt refused the array');
  end;
  try
    Print(VarToStr(V));
  except
    on E: Exception do
      Print('VarToStr refused the array');
  end;
  try
    if V = 1 then
      Print('equal');
  except
    on E: Exception do
      Print('= refused the array');
  end;
  try
    W := V + 1;
  except
    on E: Exception do
      Print('+ refused the array');
  end;

  V := PairChain(Pairs);
  W := V;
  Print('the end frees the rest');
end.
