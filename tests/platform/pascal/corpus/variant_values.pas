{ Variant arrays are values: an assignment, a value parameter, a function result, an item of another array,
  a record field and an item of a dynamic array each hold an array of their own, which changes alone; a var
  parameter is the caller's variable; a dynamic array stays shared. The bounds go with the copy. Writing an item
  of a Variant that holds no array raises. }

type
  THolder = record
    Name: string;
    Value: Variant;
  end;

var
  A, B, C, V, W: Variant;
  D, E: array of Variant;
  R, S: THolder;
  I: Integer;

function Show(const X: Variant): string;
var
  I: Integer;
begin
  Result := '';
  for I := VarArrayLowBound(X, 1) to VarArrayHighBound(X, 1) do
    if VarIsArray(X[I]) then
      Result := Result + '[' + Show(X[I]) + ']'
    else
      Result := Result + VarToStr(X[I]) + ' ';
end;

procedure ChangeValue(X: Variant);
begin
  X[0] := 'value';
  Print('in the routine: ' + Show(X));
end;

procedure ChangeVar(var X: Variant);
begin
  X[0] := 'var';
end;

function Doubled(X: Variant): Variant;
begin
  X[0] := X[0] * 2;
  Result := X;
end;

begin
  A := VarArrayOf([1, VarArrayOf([2, 3])]);
  B := A;
  B[0] := 9;
  Print('assigned: ' + Show(A) + '| ' + Show(B));
  C := B[1];
  C[0] := 8;
  B[1] := C;
  Print('inner: ' + Show(A) + '| ' + Show(B));

  ChangeValue(A);
  Print('after the value parameter: ' + Show(A));
  B := A;
  ChangeVar(A);
  Print('after the var parameter: ' + Show(A) + '| ' + Show(B));
  A := VarArrayOf([5, 6]);
  C := Doubled(A);
  Print('result: ' + Show(A) + '| ' + Show(C));

  V := VarArrayOf([A, A]);
  A[1] := 'later';
  W := V[0];
  W[0] := 'taken';
  Print('items: ' + Show(V) + '| ' + Show(A) + '| ' + Show(W));

  B := A;
  A[1] := B;
  Print('itself: ' + Show(A));

  SetLength(D, 2);
  D[0] := A;
  D[0][0] := 'item';
  E := D;
  E[1] := 'shared';
  Print('dynamic array: ' + Show(A) + '| ' + Show(D[0]) + '| ' + VarToStr(D[1]));

  R.Name := 'r';
  R.Value := VarArrayOf(['kept']);
  S := R;
  S.Value[0] := 'record';
  Print('record: ' + Show(R.Value) + '| ' + Show(S.Value));

  V := VarArrayCreate([1, 3], varVariant);
  W := V;
  for I := 1 to 3 do
    W[I] := I * 10;
  Print('bounds: ' + BoolToStr(VarIsEmpty(V[2]), True) + ' ' + Show(W) + IntToStr(VarArrayLowBound(W, 1)) + '..' +
    IntToStr(VarArrayHighBound(W, 1)));

  V := 5;
  try
    V[0] := 1;
  except
    on X: Exception do
      Print('not an array: ' + BoolToStr(X is EVariantError, True));
  end;
  V := Unassigned;
  try
    V[0] := 1;
  except
    on X: Exception do
      Print('not an array: ' + BoolToStr(X is EVariantError, True));
  end;
end.
