function Twice(X: Integer): Integer;
begin
  Result := X * 2;
end;

begin
  Print(IntToStr(Twice('two')));
end.
