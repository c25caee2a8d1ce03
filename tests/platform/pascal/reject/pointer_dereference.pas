type
  PInteger = ^Integer;

var
  P: PInteger;
  X: Integer;
begin
  X := 1;
  P := nil;
  if P <> nil then
    P^ := X;
  Print(IntToStr(X));
end.
