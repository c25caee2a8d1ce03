{ Variants: values of the simple types in and out of a Variant, arithmetic and comparison with other
  types, Null and Unassigned, VarType of typed values, variant arrays made by VarArrayOf. }

var
  V, W: Variant;
  I: Integer;
  D: Double;
  S: string;
  B: Boolean;

function Kind(const Value: Variant): string;
begin
  if VarIsNull(Value) then
    Result := 'null'
  else if VarIsEmpty(Value) then
    Result := 'empty'
  else
    Result := IntToStr(VarType(Value));
end;

begin
  I := 42;
  V := I;
  D := 2.5;
  W := D;
  B := True;
  Print(Kind(V) + ' ' + Kind(W) + ' ' + Kind(Null) + ' ' + Kind(Unassigned));
  V := B;
  Print(Kind(V));

  V := 3;
  V := V * 2.5;
  D := V;
  Print(FloatToStr(D) + ' ' + VarToStr(V));

  V := '12';
  I := V + 1;
  Print(IntToStr(I));
  V := 7;
  S := V;
  S := S + '!';
  Print(S);

  V := '1';
  if V = 1 then
    Print('string one equals number one');
  V := 10;
  W := 4;
  if V > W then
    Print('greater');
  Print(VarToStr(V / W) + ' ' + VarToStr(V - W) + ' ' + VarToStr(V + W));

  V := Null;
  Print(VarToStrDef(V, 'default') + ' ' + BoolToStr(VarIsNull(V), True));
  V := Unassigned;
  if VarIsEmpty(V) then
    Print('empty again');

  V := VarArrayOf([1, 'a', 2.5]);
  Print(IntToStr(VarArrayLowBound(V, 1)) + '..' + IntToStr(VarArrayHighBound(V, 1)) + ' ' + VarToStr(V[1]) + ' ' +
    BoolToStr(VarIsArray(V), True));
end.
